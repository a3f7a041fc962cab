// The start-up transfers' blocking readers, fed by a server end over
// loopback that sends the fuzzer's bytes and then closes: the market
// table, name-table heads, block types, indexes and files, bonds, name
// tables with their trading codes and company figures, and one file.
//
// Input: the transfer (first byte), a parameter byte, then the stream.
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "fuzz/support/FuzzSupport.h"
#include "netclient/TNormalClnt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  fuzz::ResetTree();
  fuzz::LoadMarketFixture();
  static fuzz::Loopback *listener = new fuzz::Loopback;

  fuzz::Input in(data, size);
  const uint8_t transfer = in.U8();
  const uint8_t parameter = in.U8();
  const std::string stream = in.Rest();

  auto *client = new TNormalClnt;
  ULONG resolved = 0;
  if (!client->Create() || client->Connect("127.0.0.1", listener->Port(), &resolved) != 0) std::abort();
  const SOCKET server = listener->Accept();
  std::thread sender([&] {
    fuzz::SendAll(server, stream);
    closesocket(server);
  });
  int changed = 0;
  uint8_t batch[16 * 8] = {};
  int entries = 0;
  switch (transfer % 10) {
    case 0: client->DownloadMarketTable(); break;
    case 1: client->SyncNameTableHeads(parameter & 1); break;
    case 2: client->DownloadBlockTypes(&changed); break;
    case 3: client->DownloadBlockIndex(parameter, &changed); break;
    case 4: client->RequestBlockFiles(parameter, 7, batch, entries, true, false); break;
    case 5: client->SyncBlocks(); break;
    case 6: client->DownloadBondsInfo(); break;
    case 7: client->DownloadBondValues(parameter & 1 ? 1001 : 1000); break;
    case 8: client->DownloadNameTable(parameter & 1); break;
    case 9: client->DownloadStockExtras(parameter & 1); break;
  }
  // What is left unread ends with the connection.
  client->Close();
  sender.join();
  delete client;
  fuzz::UnloadMarkets();
  return 0;
}
