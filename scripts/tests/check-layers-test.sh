#!/usr/bin/env bash
# The layer check over a small tree of its own: a tree whose includes run
# down passes; one include up, one between folders of one floor, one from a
# stand-in into the terminal, one from the program into a stand-in, one from
# the plug-in interface into the terminal each fail,
# naming the file and line; a listed include passes and a stale entry fails.
set -euo pipefail
check=$(cd "$(dirname "$0")/.." && pwd)/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

put() { mkdir -p "$tree/$(dirname "$1")"; printf '%s\n' "$2" >>"$tree/$1"; }
expect() { # expect pass|fail <what> [text the output must hold] [known list]
  local want=$1 what=$2 text=${3-} list=${4-} out status=0
  out=$(bash "$check" "$tree" "$list" 2>&1) || status=$?
  if { [ "$want" = pass ] && [ $status -ne 0 ]; } || { [ "$want" = fail ] && [ $status -eq 0 ]; } ||
     { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; }; then
    echo "FAIL: $what (status $status)"; echo "$out"; failures=$((failures + 1))
  fi
}

put platform/win/WinTypes.h '#pragma once'
put client/foundation/EArray.h '#include "platform/win/WinTypes.h"'
put client/marketdata/StockKeys.h '#include "foundation/EArray.h"'
put client/marketdata/StockKeys.cpp '#include "StockKeys.h"'
put client/charts/kline/KLineBars.h '#include "../../marketdata/StockKeys.h"'
put client/charts/TDrawView.cpp '#include "kline/KLineBars.h"'
put client/mainwindow/TMFrame.cpp '#include "client/charts/kline/KLineBars.h"'
put client/mainwindow/tests/FrameTest.cpp '#include "tools/mdserver/DataDesk.h"'
put client/main.cpp '#include "mainwindow/TMFrame.h"'
put tools/mdserver/DataDesk.h '#include "platform/win/WinTypes.h"'
expect pass "includes that run down"

put client/foundation/ReferMgr.cpp '#include "platform/win/WinTypes.h"'
put client/foundation/ReferMgr.cpp '#include "marketdata/StockKeys.h"'
expect fail "foundation including market data" 'client/foundation/ReferMgr.cpp:2: #include "marketdata/StockKeys.h"'
list=$tree/known.txt
printf '# today\nclient/foundation/ReferMgr.cpp: marketdata/StockKeys.h\n' >"$list"
expect pass "a listed include" "" "$list"
rm "$tree/client/foundation/ReferMgr.cpp"
expect fail "a listed include that is gone" "take it off the list" "$list"

put client/foundation/Up.cpp '#include "../charts/TDrawView.h"'
expect fail "an upward include by a relative path" "client/foundation/Up.cpp:1"
rm "$tree/client/foundation/Up.cpp"

put client/news/TAlarm.cpp '#include "platform/win/WinTypes.h"'
put client/quotelists/TReport.cpp '#include "news/TAlarm.h"'
expect pass "quote lists using news"
put client/news/TAlarm.cpp '#include "quotelists/TReport.h"'
expect fail "news using quote lists" "runs up from news to quotelists"
rm -r "$tree/client/news" "$tree/client/quotelists"

put tools/mdserver/Frame.cpp '#include "netclient/InfoFrameHeader.h"'
expect fail "a stand-in including the terminal" "a stand-in reaches into the terminal"
rm "$tree/tools/mdserver/Frame.cpp"

put client/mainwindow/TMFrameLogin.cpp '#include "tools/mdserver/DataDesk.h"'
expect fail "the program including a stand-in" "the terminal reaches a stand-in"
rm "$tree/client/mainwindow/TMFrameLogin.cpp"

put shared/TradeFields.h '#include "platform/win/WinTypes.h"'
put client/trading/TraderApi.h '#include "shared/TradeFields.h"'
put tools/testtrader/TestTrader.cpp '#include "shared/TradeFields.h"'
expect pass "the terminal and a stand-in on the plug-in interface"
put shared/TradeFields.h '#include "trading/TraderApi.h"'
expect fail "the plug-in interface including the terminal" "the plug-in interface reaches beyond the layer"
rm -r "$tree/shared" "$tree/client/trading" "$tree/tools/testtrader"

put plugin/Exports.cpp '#include "shared/TraderExports.h"'
put plugin/Pool.cpp '#include "platform/win/WinSync.h"'
expect pass "the plug-in on the layer's headers and its interface"
put plugin/Exports.cpp '#include "trading/TraderApi.h"'
expect fail "the plug-in including the terminal" "the plug-in reaches beyond the layer and its interface"
put plugin/Exports.cpp '#include "shared/TraderExports.h"'
put client/trading/TraderApi.h '#include "plugin/Pool.h"'
expect fail "the terminal including the plug-in" "only the plug-in reaches its own code"
rm -r "$tree/plugin" "$tree/client/trading"

put client/newfolder/Thing.cpp '#include "foundation/EArray.h"'
expect fail "a folder missing from the table" "missing from the layer table"
rm -r "$tree/client/newfolder"
expect pass "the tree set back"

[ $failures -eq 0 ] && echo "check-layers: all cases pass"
exit $failures
