// Message 2552: an instrument dropped on the chart, handed over in a file
// that this process's drop target wrote.
#include "charts/TDrawView.h"
#include "quotelists/HandOverFile.h"
#include "marketdata/StockLookup.h"

void TDrawView::DropInstrument(uint32_t number) {
  Activate();
  // Taking the file deletes it, read or not; a number this process did not
  // issue reads nothing. The bytes count only as two terminated texts.
  char bytes[kHandOverFileMax];
  const int n = TakeHandOverFile(number, bytes, sizeof bytes);
  if (n <= 0) return;
  const STKPTR key = ParseHandOver(bytes, static_cast<size_t>(n));
  if (!GetStockInfo(key)) return;
  Notify(1, key, key.market, 0);
}
