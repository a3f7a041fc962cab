// The embedded web browser's stand-in: it does not render pages. It shows
// the address it was sent to and the page's title, and on a click (or
// OpenInSystemBrowser) hands an http or https address to the system's
// browser through the shell. Form data sent with a navigation is not
// passed on: the system browser is given the address alone, so that what
// a form carries (passwords among it) never lands in an address or a
// command line.
#pragma once

#include <string>

#include "platform/vcl/Controls.h"

class TCppWebBrowser : public TCustomControl {
 public:
  explicit TCppWebBrowser(TComponent *AOwner);

  // `url` is a web address, a "file:" address or a Windows path to a page.
  void Navigate(const std::string &url, const std::string &postData = {}, const std::string &headers = {});
  const std::string &LocationURL() const { return url_; }
  // The page's <title> for a local page, else the address.
  const std::string &LocationName() const { return title_; }
  // Whether the last navigation carried form data (it is not kept).
  bool Posted() const { return posted_; }
  // False for addresses other than http and https, or when the shell fails.
  bool OpenInSystemBrowser();

  void Click() override;

  // Tests see every navigation whole, form data and headers included; the
  // stand-in itself keeps neither. Null stops the recording.
  using NavigationRecorder = void (*)(const std::string &url, const std::string &postData, const std::string &headers);
  static void SetNavigationRecorder(NavigationRecorder recorder);

 protected:
  void Paint() override;

 private:
  std::string url_;
  std::string title_;
  bool posted_ = false;
};
