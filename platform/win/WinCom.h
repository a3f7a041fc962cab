// BSTRs and the creation of component objects. One allocator makes and
// frees every BSTR, so a text a component allocates can be freed by the
// library that receives it (both reach these through the services table).
//
// Components are in-process only: CoCreateInstance asks each library that
// LoadLibraryA loaded by name and that exports "DllGetClassObject" for the
// class; nothing is read from a registry.
#pragma once

#include "platform/win/ComTypes.h"

// Null for a null text or when memory cannot be had.
BSTR SysAllocString(LPCOLESTR text);
// length characters of text (zeros when text is null), then a terminator.
BSTR SysAllocStringLen(const OLECHAR *text, UINT length);
// Null is accepted.
void SysFreeString(BSTR text);
// Characters, without the terminator; 0 for null.
UINT SysStringLen(BSTR text);

// REGDB_E_CLASSNOTREG when no loaded library offers the class;
// CLASS_E_NOAGGREGATION for an outer object; E_INVALIDARG for a context
// without an in-process server.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID riid, void **object);
// In-process objects run once created: S_OK for an object, E_INVALIDARG for null.
HRESULT OleRun(IUnknown *object);
