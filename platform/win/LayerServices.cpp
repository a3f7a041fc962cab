#include "platform/win/LayerServices.h"

#include "platform/win/FileObject.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinWindow.h"

namespace platform {

int FaultFileDescriptor(HANDLE file) {
  std::shared_ptr<FileObject> f = std::dynamic_pointer_cast<FileObject>(TryLookupHandle(file));
  return f ? f->Fd() : -1;
}

const VexonLayerServices &LayerServices() {
  static const VexonLayerServices services{sizeof(VexonLayerServices), FaultFileDescriptor, ::PostMessageA,
                                           ::GetPrivateProfileStringA, ::GetPrivateProfileIntA};
  return services;
}

}  // namespace platform
