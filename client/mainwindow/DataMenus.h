// What the main window's menus built from data need from outside: the
// opener of web links (tests stand in), the indicator library of the
// indicator submenus (the program's start installs it; unset, the submenus
// stay empty) and the online-service program's setting.
#pragma once

#include <string>

class TMultiViewChild;

// Opens a web link with the desktop's opener; true when it opened. The
// default takes only http and https addresses.
using WebLinkOpener = bool (*)(const std::string &link);
void SetWebLinkOpener(WebLinkOpener opener);
bool OpenWebLink(const std::string &link);

// The indicator library as the indicator submenus read it: its groups in
// library order and each group's indicators.
class IndicatorMenuSource {
 public:
  virtual ~IndicatorMenuSource() = default;
  virtual int GroupCount() const = 0;
  virtual const char *GroupName(int group) const = 0;
  virtual int IndicatorCount(int group) const = 0;
  // 16 bytes, not necessarily ending in NUL.
  virtual const char *Name(int group, int indicator) const = 0;
  virtual const char *Description(int group, int indicator) const = 0;
  // Shows the named indicator in the K-line chart.
  virtual void SetIndicator(TMultiViewChild *chart, const char *name) = 0;
};
void SetIndicatorMenuSource(IndicatorMenuSource *source);
IndicatorMenuSource *GetIndicatorMenuSource();

// The caption of an indicator item: the name in 16 columns, then at most
// 111 bytes of the description, never half a character.
std::string IndicatorCaption(const char *name, const char *description);

// [Parameter] OnlineSrvApp of "usersetting.ini": the online-service
// program, "..\Helpdock.exe" unless set, at most 259 characters.
std::string OnlineServiceProgram();
