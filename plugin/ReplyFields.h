// What the reply handlers share: the parsed reply (rapidxml, its errors
// caught at the router), the attributes read within each field's width,
// the "not found" log lines and the mappings of the component's letters.
#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace traxil {

using XmlNode = rapidxml::xml_node<>;

// Reads the attributes of one element for one handler: a missing one
// leaves its field zero and logs "CEventHanderClass::<method> <name> not
// found".
class Attributes {
 public:
  Attributes(const XmlNode *element, const char *method) : element_(element), method_(method) {}
  // The attribute's value, null when missing (logged).
  const char *Find(const char *name) const;
  // At most max characters into field (of size > max), terminated.
  bool Text(const char *name, char *field, size_t max) const;
  bool Int(const char *name, int32_t *out) const;
  bool Double(const char *name, double *out) const;
  // Read without a log line when missing.
  const char *Quiet(const char *name) const;
  void LogMissing(const char *name) const;

 private:
  const XmlNode *element_;
  const char *method_;
};

// A root attribute as the attribute reader copies it: at most max
// characters; empty and false when missing.
bool RootText(const XmlNode *root, const char *name, char *out, size_t max);
// "ErrCode": present and its number.
bool ErrCodeOf(const XmlNode *root, int32_t *number, char text[8]);

// "hhmmss" as "hh:mm:ss", as far as the value goes.
void ClockText(const char *value, char out[9]);
char DirectionOf(const char *buyOrSale);
char OffsetOf(const char *openFlat);

// Copies at most max characters and a terminator into out.
void CopyField(char *out, const char *value, size_t max);

}  // namespace traxil
