#!/usr/bin/env bash
# The README's run command, headless and short: it must log in by injected
# input, write the screenshots (the quote list changing between two of
# them; then the first instrument's intraday chart, with the cross-hair's
# labels, and K-line chart with its candles, volume and MACD panes, opened
# by Enter and F5), log in through the trading plug-in to the broker
# stand-in, buy from the order panel and see the fill in the lists, the
# trades page and the chart, the funds on the query page, ask the openable
# volume and the funds of the position's contract, set a stop on the
# position in its dialog, close the terminal
# through its menu (the settings written, the online-support client told to
# close); start it a second time, the stand-ins still running, and log in
# again; answer no message box it did not expect, stop what it started,
# exit 0 and print the screenshot folder last. Exit 77 (skipped, not passed)
# while the program vexon is not built.
set -uo pipefail
build=${1:?usage: run_demo_test.sh <build folder>}
source=$(cd "$(dirname "$0")/../../.." && pwd)
if [ ! -x "${VEXON_PROGRAM:-$build/vexon}" ]; then
  echo "run test: waiting for the program vexon (client/main.cpp): not run"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
# The demo market's clock replays its trading day from 10:30 (not the
# market's time of day), so that the charts' shots are the same every run.
out=$(XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" VEXON_RUN_DIR="$work/run" VEXON_DEMO_CLOCK=10:30 \
      VEXON_DISPLAY=headless RUN_SECONDS=${RUN_SECONDS:-420} bash "$source/scripts/run-demo.sh" "$build" 2>&1)
status=$?
echo "$out"
fail() { echo "run test: $*"; for f in vexon.log vexon-2.log mdserver.log outside.log trade.log broker.log; do [ -f "$work/run/$f" ] && { echo "--- $f"; tail -n 30 "$work/run/$f"; }; done; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
last=$(printf '%s\n' "$out" | tail -n 1)
[ "$last" = "screenshots: $work/run/screenshots" ] || fail "last line is '$last'"
for shot in login main quotes intraday kline kline-later trade-login trade stop-dialog stop-set checklist stop-fired; do
  head -c 8 "$work/run/screenshots/$shot.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "no $shot.png"
done
grep -q '^real-time login: demo$' "$work/run/mdserver.log" || fail "the terminal did not log in"
# The default page's quote list follows the live quotes: its first rows
# (below the header, left part of the screen) changed between the shots.
python3 "$source/tools/runtree/tests/png_region_differs.py" "$work/run/screenshots/main.png" \
  "$work/run/screenshots/quotes.png" 0 95 1030 150 || fail "the quote list's rows did not change between the screenshots"
# The intraday chart's cross-hair with its labels (blue boxes): the price at
# the right axis, the time under the time axis.
for box in "1600 80 1700 1000" "30 1000 1690 1060"; do
  # shellcheck disable=SC2086
  python3 "$source/tools/runtree/tests/png_has_colour.py" "$work/run/screenshots/intraday.png" 0 97 255 $box 20 ||
    fail "the intraday chart shows no cursor label in $box"
done
# The K-line chart took its bars from the stand-in's history replies: the
# day bars of the first instrument, 48 bytes each, in its cached file.
bars="$work/run/data/sh/day/600010.da2"
[ -s "$bars" ] && [ $(( $(stat -c %s "$bars") % 48 )) -eq 0 ] || fail "the K-line chart's bars were not loaded"
# The chart follows the live quotes: its title line's latest quote (the
# time and price right of the instrument's name) moved between the shots.
python3 "$source/tools/runtree/tests/png_region_differs.py" --drawn "$work/run/screenshots/kline.png" \
  "$work/run/screenshots/kline-later.png" 200 60 900 78 || fail "the K-line chart's title line did not follow the quotes"
# The shipped library's indicators, painted by the formula engine in the
# theme's colours (the run tree's clrfont.ini): in the chart's area (x 95 to
# 1690, y 60 to 1040), candles rising and falling in its upper 60%, volume
# bars of both colours in the next 16%, the MACD pane's DIF and DEA lines
# (the first two line colours) in the bottom 24%.
colour() { python3 "$source/tools/runtree/tests/theme_colour.py" "$work/run/cfg/clrfont.ini" "$1"; }
kline_has() {  # <theme colour> <y0> <y1> <pixels> <what>
  local rgb
  rgb=$(colour "$1") || fail "no theme colour $1"
  for shot in kline kline-later; do
    # shellcheck disable=SC2086
    python3 "$source/tools/runtree/tests/png_has_colour.py" "$work/run/screenshots/$shot.png" $rgb 95 "$2" 1690 "$3" "$4" ||
      fail "$shot.png shows no $5"
  done
}
kline_has 2 60 648 2000 "rising candles"
kline_has 1 60 648 2000 "falling candles"
kline_has 2 648 805 5000 "rising volume bars"
kline_has 1 648 805 5000 "falling volume bars"
kline_has 3 805 1040 200 "DIF line"
kline_has 4 805 1040 200 "DEA line"
# The demo market as a trader sees it: quotes against the previous close,
# the minute trend of a stock from 09:30 and of the night-session future
# from 21:00 to the clock, day bars with open, high, low and close, and the
# K-line chart's data window with one bar's.
demo_market_checks() {
  local shots=$work/run/screenshots checks=$source/tools/runtree/tests/demo_market_shots.py
  for shot in trend-stock trend-future; do
    head -c 8 "$shots/$shot.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "no $shot.png"
  done
  python3 "$checks" quotes "$shots/quotes.png" || fail "the quote list's rows lack their change, open or previous close"
  # 10:30: 60 of a stock's 240 minutes; 315 of the night future's 465.
  python3 "$checks" trend "$shots/trend-stock.png" 60 240 || fail "the stock's minute trend is not drawn from 09:30 to the clock"
  python3 "$checks" trend "$shots/trend-future.png" 315 465 || fail "the future's minute trend is not drawn from 21:00 to the clock"
  python3 "$checks" daybars "$bars" || fail "the day bars are no candles"
  # A double click on the K-line chart: the data window of the day bar
  # under the cross-hair.
  [ -s "$shots/kline-data.png" ] || fail "no kline-data.png"
  python3 "$checks" datawindow "$shots/kline-data.png" || fail "the K-line chart's data window shows no bar's prices"
  [ -s "$shots/index-manager.png" ] || fail "no index-manager.png: the indicator manager did not open over the K-line chart"
}
demo_market_checks
# The shipped system indicators are in the run tree; a run that changed no
# indicator and no parameter wrote neither of the user's files.
[ -s "$work/run/cfg/VxIndexS.dat" ] || fail "the run tree has no cfg/VxIndexS.dat"
for f in vxindexu.dat iparam.dat; do
  [ ! -e "$work/run/user/$f" ] || fail "a run that changed nothing wrote $f"
done
# The alert set by injected input fired when the price path crossed it: the
# fired-alerts window (right of the alert list) holds its row, selected and
# written; the news view lists the stand-in's headlines under the selected
# newest one; F10 shows the first stock's company information.
alert_news_checks() {
  local shots=$work/run/screenshots has=$source/tools/runtree/tests/png_has_colour.py
  grep -q '^control: ok$' "$work/run/control.log" || fail "the price path was not steered across the alert"
  python3 "$has" "$shots/alert-fired.png" 49 106 197 730 160 1190 186 3000 &&
    python3 "$has" "$shots/alert-fired.png" 0 0 0 730 160 1190 186 100 || fail "the fired-alerts window shows no fired alert"
  python3 "$has" "$shots/news.png" 49 106 197 35 62 700 80 3000 &&
    python3 "$has" "$shots/news.png" 112 112 108 35 80 700 144 2000 || fail "the news view lists no headlines"
  python3 "$has" "$shots/company.png" 112 112 108 30 90 700 380 2000 || fail "the company information view shows no text"
}
alert_news_checks
# The drawing tools: the palette opened by Alt+F12 over the K-line chart,
# "两点线段" chosen and two clicks of the main pane draw a segment, stored
# in the user folder's "linerec.dat": the magic, one 368-byte record of
# kind 2 for the first instrument ("sh", "600010") and the day period (8).
[ -s "$work/run/screenshots/kline-line.png" ] || fail "no kline-line.png"
python3 - "$work/run/user/linerec.dat" <<'CHECK' || fail "linerec.dat does not hold the drawn segment"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:4] == b"VSL6" and len(data) == 8 + 368, len(data)
assert struct.unpack_from("<i", data, 4)[0] == 1
r = data[8:]
assert struct.unpack_from("<i", r, 16)[0] == 8
assert r[20:29].split(b"\0")[0] == b"sh" and r[29:50].split(b"\0")[0] == b"600010"
assert struct.unpack_from("<H", r, 50)[0] == 2
CHECK
# The derivatives: the fund's option board, chosen by its code over the
# copper options' list: two expiries of nine strikes around its price, the
# calls in the money shaded above it and the puts below, every row quoted;
# an option's page "资" of the chart's panel, its rows of terms and figures
# in the panel's text colour; a treasury bond's page "资", a label and its
# figure on each line.
option_checks() {
  local shots=$work/run/screenshots has=$source/tools/runtree/tests/png_has_colour.py
  local checks=$source/tools/runtree/tests/demo_market_shots.py
  for shot in option-list option-board option-details bond-page; do
    head -c 8 "$shots/$shot.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "no $shot.png"
  done
  python3 "$checks" board "$shots/option-board.png" || fail "option-board.png is not the fund's option board"
  python3 "$has" "$shots/option-details.png" 133 133 122 1478 420 1700 730 1500 || fail "the option's page shows no terms or figures"
  python3 "$checks" bondpage "$shots/bond-page.png" || fail "the bond page shows no terms or figures"
}
option_checks
# The message boxes of the first start: the order's confirmation, answered
# yes, and the close's question; of the second, the close's question.
contract=$(sed -n 's/^demo contract \([a-z]*[0-9]*\)$/\1/p' "$work/run/broker.out")
[ -n "$contract" ] || fail "the broker stand-in named no contract to buy"
boxes=$(grep '^message box: ' "$work/run/vexon.log")
[ "$(printf '%s\n' "$boxes" | grep -c .)" -eq 2 ] &&
  printf '%s\n' "$boxes" | head -n 1 | grep -q "^message box: 确认 | $contract 买入 订立 1手 价格: [0-9.]*，确认吗？ *-> YES$" &&
  printf '%s\n' "$boxes" | tail -n 1 | grep -q '^message box: 确认 | 退出金融投资分析系统？ *-> YES$' ||
  fail "unexpected message boxes: $boxes"
boxes=$(grep '^message box: ' "$work/run/vexon-2.log")
[ "$(printf '%s\n' "$boxes" | grep -c .)" -eq 1 ] && printf '%s\n' "$boxes" | grep -q '^message box: 确认 | 退出金融投资分析系统？ *-> YES$' ||
  fail "unexpected message boxes in the second start: $boxes"
# The close through the menu: the online-support client was started and
# took 1538 through the bridge; the window's settings were written.
grep -q '^-HIDE-demo$' "$work/run/outside.log" || fail "the online-support client was not started"
grep -q '^took 1538$' "$work/run/outside.log" || fail "the online-support client was not told to close"
for key in WndPos QuoteCol TrendFirst; do
  grep -q "^$key=" "$work/run/user/Setting.ini" || fail "the close did not write $key"
done
# Trading is bound at the start: "Orbkernel" loaded before any log is
# opened, the logger's version asked; the trading area logs in through the plug-in Traxil and its
# component to the broker stand-in, whose journal holds the requests.
trade=$work/run/trade.log broker=$work/run/broker.log
[ -s "$trade" ] || fail "the trading stand-ins journalled nothing"
orbkernel=$(grep -n '^Orbkernel load$' "$trade" | head -n 1 | cut -d: -f1)
opened=$(grep -n '^vxlogger Open ' "$trade" | head -n 1 | cut -d: -f1)
[ -n "$orbkernel" ] && [ -n "$opened" ] && [ "$orbkernel" -lt "$opened" ] || fail "Orbkernel was not loaded at the binding"
grep -q '^vxlogger GetDllVersion$' "$trade" || fail "the logger's version was not asked"
[ -s "$broker" ] || fail "the broker stand-in journalled nothing"
# The trader logged in by typed input on the login page: the account and
# its password, journalled by its length; no password in any journal.
grep -qx 'request <Req ID="1001" InvestorID="880001" Password="\*6"/>' "$broker" ||
  fail "the trading area did not log in to the broker with the typed account and password"
for f in "$broker" "$work/run/component.log" "$work"/run/user/880001/tradelog/*.phl; do
  [ -f "$f" ] && ! grep -q 135790 "$f" || fail "a password in $f"
done
# The post-login chain asked its queries in order: the varieties, one
# contract for each of them, today's orders and trades, the positions.
chain=$(sed -n 's/^request <Send ID="\([0-9]*\)".*/\1/p' "$broker" | uniq | head -n 6 | tr '\n' ' ')
[ "$chain" = "2100 2102 2103 2106 2107 2110 " ] || fail "the post-login chain asked '$chain'"
varieties=$(grep '^reply <Rsp ID="2100">' "$broker" | head -n 1 | grep -o '<Data ' | wc -l)
# The contract requests of the first login: between its 2100 and its 2103.
contracts=$(awk '/^request <Send ID="2103"/ { exit } /^request <Send ID="2102"/ { n++ } END { print n + 0 }' "$broker")
[ "$varieties" -ge 3 ] && [ "$contracts" -eq "$varieties" ] ||
  fail "not one contract request for each of the $varieties varieties"
# Once the positions were asked, the account's order placed elsewhere:
# accepted, filled and pushed, and the position asked again after the fill.
grep -q '^reply <Rsp ID="2202">' "$broker" && [ "$(grep -c '^request <Send ID="2110"/>' "$broker")" -ge 2 ] ||
  fail "the demo's order, fill and position were not pushed and followed"
[ "$(tail -n 1 "$broker")" = closed ] || fail "the close did not log the plug-in out"
# The login's chain asks no funds of its own: the position's row gives the
# order panel its contract, "查可开数量" asks the volume that can be opened
# for a buy and for a sell, and then the funds.
asked=$(sed -n 's/^request <Send ID="\([0-9]*\)"\( WareID="\([^"]*\)"\)\{0,1\}.*/\1\3/p' "$broker" | tr '\n' ' ')
[[ "$asked" =~ ^2100\ (2102[^\ ]+\ )+2103\ 2106\ 2107\ 2110\ .*2102rb[0-9]+\ 2102rb[0-9]+\ 1004\  ]] ||
  fail "no funds asked after the openable volume of the position's contract: $asked"
# The store between the two starts: the long speculation's stop file, as
# the dialog's "保存" wrote it: the magic and one record of the three lots
# held, with the stop typed.
stopcopy=$(ls "$work"/run/between/*21.sto 2>/dev/null | head -n 1)
[ -n "$stopcopy" ] || fail "no stop file was copied between the starts"
python3 - "$stopcopy" <<'CHECK' || fail "$stopcopy does not hold the stop typed"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"vxstop2\0" and len(data) == 8 + 56, len(data)
assert struct.unpack_from("<i", data, 8 + 8)[0] == 3
assert struct.unpack_from("<d", data, 8 + 16)[0] == 3525.0
CHECK
# The second start logged in again, to market data and to trading.
[ "$(grep -c '^real-time login: demo$' "$work/run/mdserver.log")" -ge 2 ] || fail "the second start did not log in"
[ "$(grep -cx 'request <Req ID="1001" InvestorID="880001" Password="\*6"/>' "$broker")" -eq 2 ] ||
  fail "the second start did not log in to the broker with the remembered account"
# The order from the order panel: the demo account's buy of one lot of the
# contract at a price, to open ("B", "A"), after its login; filled; the
# funds asked (1004) after it, from the query page.
order_checks() {
  local shots=$work/run/screenshots differs=$source/tools/runtree/tests/png_region_differs.py login order fill funds
  for shot in order-contract order-filled chart-marks trade-fills trade-funds; do
    head -c 8 "$shots/$shot.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "no $shot.png"
  done
  login=$(grep -n '^request <Req ID="1001" InvestorID="880001"' "$broker" | head -n 1 | cut -d: -f1)
  order=$(grep -n "^request <Send ID=\"2001\" WareID=\"$contract\" OpenFlat=\"A\" BuyOrSale=\"B\" OrderPrice=\"[0-9]*\.[0-9]*\" OrderNum=\"1\"" \
    "$broker" | head -n 1 | cut -d: -f1)
  [ -n "$login" ] && [ -n "$order" ] && [ "$order" -gt "$login" ] || fail "the order panel's buy of $contract did not reach the broker"
  fill=$(grep -n "^reply <Rsp ID=\"2202\"><Data WareID=\"$contract\"" "$broker" | head -n 1 | cut -d: -f1)
  [ -n "$fill" ] && [ "$fill" -gt "$order" ] || fail "the order of $contract was not filled"
  funds=$(grep -n '^request <Send ID="1004"' "$broker" | tail -n 1 | cut -d: -f1)
  [ -n "$funds" ] && [ "$funds" -gt "$order" ] || fail "the funds were not asked after the order"
  # The trade log: the manual order (3011), the order settings (3004).
  grep -q "^3011|$contract|0|0|1|" "$daylog" || fail "the trade log has no 3011 record of the order"
  grep -q '^3004|' "$daylog" || fail "the trade log has no 3004 record of the order settings"
  # The lists (below the chart, right of the order panel) show the order
  # and the position, then the trades page the fill.
  python3 "$differs" "$work/run/screenshots/trade.png" "$shots/order-filled.png" 430 830 1895 1070 ||
    fail "the lists did not change with the order"
  python3 "$differs" "$shots/order-filled.png" "$shots/trade-fills.png" 430 830 1895 1070 ||
    fail "the trades page did not show in the lists' place"
  # The K-line chart switched to the order's contract draws the position's
  # line (the theme's colour 44) once filled, which it lacked before.
  local line
  line=$(colour 44) || fail "no theme colour 44"
  # shellcheck disable=SC2086
  python3 "$source/tools/runtree/tests/png_colour_added.py" "$shots/order-contract.png" "$shots/chart-marks.png" $line \
    95 60 1690 780 1000 || fail "the chart does not draw the new position's line"
}
# The trade log, through the logger stand-in: the real-time client was
# there, and the version line.
daylog=$(ls "$work"/run/user/880001/tradelog/*.phl 2>/dev/null | head -n 1)
[ -n "$daylog" ] || fail "no day file of the trade log"
grep -q '^3072|1|1|$' "$daylog" || fail "the trade log has no 3072 record with the real-time client"
grep -q '^3002|0|' "$daylog" || fail "the trade log has no version record"
order_checks
# The plug-in's own lines in it: the log-out, and no block still out then.
plugin_lines=$(iconv -f gb18030 -t utf-8 "$daylog")
grep -q '|退出交易$' <<<"$plugin_lines" && grep -q '|未归还的缓冲块 0$' <<<"$plugin_lines" ||
  fail "the plug-in's log-out with no block still out is not in the trade log"
# The second start: "确认" of the login check list wrote its dump of the
# stops (3006) with the record the first start stored, read back as it was;
# the feed then crossed the stop, which fired as an order task (3003, 3009
# "7|自动|...", the task's 3015 records), and the broker filled the sell
# close of the three lots, the account flat.
again=$(printf '%s\n' "$plugin_lines" | awk '/^3072\|/ { n++ } n >= 2')
stored=$(python3 - "$stopcopy" "$(basename "$stopcopy" 21.sto)" <<'CHECK'
import struct, sys
r = open(sys.argv[1], "rb").read()[8:]
volume, = struct.unpack_from("<i", r, 8)
stop, trail, profit, reference = struct.unpack_from("<4d", r, 16)
expiry, = struct.unpack_from("<I", r, 48)
print("3006|%s|2|1|%i|%.3f|%.3f|%.3f|%.3f|%i" % (sys.argv[2], volume, stop, trail, profit, reference, expiry))
CHECK
)
grep -qxF "$stored" <<<"$again" || fail "the second start's dump does not list the stored stop $stored"
grep -q '^3003|' <<<"$again" && grep -q '^3009|7|自动|' <<<"$again" && grep -q '^3015|' <<<"$again" ||
  fail "the stop did not fire as an order task in the second start"
closes=$(awk '/^request <Req ID="1001"/ { n++ } n >= 2 && /^request <Send ID="2001"/ && / BuyOrSale="S"/ && / OpenFlat="[BE]"/' "$broker" |
  sed -n 's/.* OrderNum="\([0-9]*\)".*/\1/p' | awk '{ n += $1 } END { print n + 0 }')
[ "$closes" -eq 3 ] || fail "the broker was not asked to sell the three lots to close after the second login ($closes)"
# Flat in the stopped contract (the copper bought stays): its lots in the
# last position summary, with its fills pushed after it.
stopped=$(basename "$stopcopy" 21.sto)
held=$(awk -v ware="WareID=\"$stopped\"" '
  /^reply <Rsp ID="2110">/ { n = 0; k = split($0, d, "<Data "); for (i = 2; i <= k; i++) if (index(d[i], ware)) {
      b = d[i]; sub(/.*BHoldNum="/, "", b); sub(/".*/, "", b); s = d[i]; sub(/.*SHoldNum="/, "", s); sub(/".*/, "", s); n += b - s } }
  /^reply <Rsp ID="2202">/ && index($0, ware) { v = $0; sub(/.* ContNum="/, "", v); sub(/".*/, "", v); n += (/ BuyOrSale="B"/ ? v : -v) }
  END { print n + 0 }' "$broker")
[ "$held" -eq 0 ] || fail "the broker's account is not flat in $stopped: $held lots"
python3 "$source/tools/runtree/tests/png_region_differs.py" "$work/run/screenshots/checklist.png" \
  "$work/run/screenshots/stop-fired.png" 400 790 1900 1040 || fail "checklist.png and stop-fired.png show the same lists"
# Everything it started has ended.
sleep 1
for p in /proc/[0-9]*; do
  case "$(readlink "$p/cwd" 2>/dev/null)" in "$work/run"*) fail "process ${p#/proc/} of the run is left" ;; esac
done
echo "run test: logged in, trading bound and logged in, an order filled, the screenshots written, the quotes moving, the charts opened, a segment drawn, a stop set, closed through the menu, started again, the stop confirmed and fired"
