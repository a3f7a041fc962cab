// The user-id download of the trade login: on a worker thread the web
// address of "PartUrl" with the account (encoded) is read into memory, and
// a returned id replaces the account only when it is a plain one. Either
// way message 2824 comes back, its first parameter 1 when nothing could be
// fetched. The thread shares only its own job with the panel.
#include <memory>
#include <string>

#include "platform/win/HttpGet.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"
#include "platform/win/windows.h"
#include "trading/TradingPanel.h"

struct UserIdJob {
  HWND window = nullptr;
  std::string url, account;
  int timeoutMs = 0;
};

namespace {

constexpr UINT kTradeLoginStep = 2824;

DWORD WINAPI Download(LPVOID parameter) {
  std::unique_ptr<std::shared_ptr<UserIdJob>> held(static_cast<std::shared_ptr<UserIdJob> *>(parameter));
  UserIdJob &job = **held;
  const platform::HttpReply reply = platform::HttpGet(job.url, job.timeoutMs, 64);
  if (reply.ok) {
    const std::string id = ReturnedUserId(reply.body);
    if (!id.empty()) job.account = id;
  }
  PostMessageA(job.window, kTradeLoginStep, reply.ok ? 0 : 1, 0);
  return 0;
}

}  // namespace

std::string ReturnedUserId(const std::string &text) {
  const size_t quote = text.find('"');
  if (quote == std::string::npos || text.size() < quote + 2) return "";
  const std::string id = text.substr(quote + 1, text.size() - quote - 2);
  if (id.empty() || id.size() > 31) return "";
  for (unsigned char c : id)
    if (c < 0x20 || c > 0x7E) return "";
  return id;
}

bool TradingPanel::StartUserIdDownload() {
  char base[128] = {};
  GetPrivateProfileStringA("URL", "PartUrl", "", base, sizeof base, "..\\cfg\\Trading.ini");
  download_ = std::make_shared<UserIdJob>();
  download_->window = host_.MainWindow();
  download_->url = std::string(base) + platform::UrlEncode(SharedAccount);
  download_->account = SharedAccount;
  download_->timeoutMs = DownloadTimeoutMs;
  auto *parameter = new std::shared_ptr<UserIdJob>(download_);
  downloadThread_ = CreateThread(nullptr, 0, Download, parameter, 0, nullptr);
  if (downloadThread_) return true;
  delete parameter;
  return false;
}

void TradingPanel::OnTradeLoginStep(WPARAM failed) {
  if (downloadThread_) {
    CloseHandle(downloadThread_);
    downloadThread_ = nullptr;
    if (failed) {
      WipeLogin();
      SetStatus("登录失败，无法获取用户号。", clRed, 11);
      return ReenableLoginPage();
    }
    SharedAccount = download_->account;
    LoginAccount = SharedAccount;
  }
  TradeLogin();
}

void TradingPanel::WaitForDownload() {
  if (!downloadThread_) return;
  WaitForSingleObject(downloadThread_, static_cast<DWORD>(DownloadTimeoutMs + 2000));
  CloseHandle(downloadThread_);
  downloadThread_ = nullptr;
}
