#!/usr/bin/env bash
# The demo run over a built tree: makes the run tree in <build>/run, starts
# the market-data stand-in and the broker server stand-in in data mode on
# 127.0.0.1 at free ports and the terminal on the display the platform
# chooses; the terminal trades through the plug-in Traxil and its broker's
# component TradeCOM against the broker stand-in. Headless, the terminal logs
# in by injected input (an input script, platform/display/InputScript.h)
# and screenshots go to <build>/run/screenshots, and at the end the script
# closes the terminal through its menu; headless the terminal then starts a
# second time over the same run tree, the stand-ins still running, with a
# second input script. With RUN_SECONDS=N it stops all it started after N
# seconds at the latest (both starts together) and exits 0 with what the run
# reached; without, when the terminal ends or this shell is closed.
# VEXON_DEMO_CLOCK=HH:MM replays the demo market's trading day from that
# time (else it follows the market's time in a session).
#
#   bash scripts/run-demo.sh <build folder>
set -euo pipefail
build=$(cd "${1:?usage: run-demo.sh <build folder>}" && pwd)
program=${VEXON_PROGRAM:-$build/vexon}
mdserver=$build/tools/mdserver/vexon-mdserver
runtree=$build/tools/runtree/vexon-runtree
outside=$build/tools/outside/vexon-outside
broker=$build/tools/broker/vexon-broker
trading=$build/tools/testtrader
for f in "$program" "$mdserver" "$runtree" "$outside" "$broker" "$build/dbghelp.so" "$build/Traxil.so" \
  "$build/tools/tradecom/TradeCOM.so" "$trading/Orbkernel.so" "$trading/vxlogger.so"; do
  if [ ! -x "$f" ] && [ ! -f "$f" ]; then
    echo "run: $f is not built" >&2
    exit 3
  fi
done

run=${VEXON_RUN_DIR:-$build/run}
shots=$run/screenshots
rm -rf "$run"
mkdir -p "$shots"

pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A password of this run only: stored protected in the user folder, handed
# to the stand-in through its environment; 10 characters, as the login
# request carries at most 11.
VEXON_DEMO_PASSWORD=$(od -An -N5 -tx1 /dev/urandom | tr -d ' \n')
export VEXON_DEMO_PASSWORD
limit=$(( ${RUN_SECONDS:-0} > 0 ? ${RUN_SECONDS:-0} + 60 : 604800 ))
clock=()
[ -n "${VEXON_DEMO_CLOCK:-}" ] && clock=(--clock "$VEXON_DEMO_CLOCK")
# The demo account may use stop orders and condition orders. The logs are
# made before the programs start, so that reading a port never finds none.
: >"$run/mdserver.log"
: >"$run/broker.out"
"$mdserver" --data "${clock[@]}" --control 0 --port 0 --real-port 0 --account-env vxdemo VEXON_DEMO_PASSWORD \
  --trading-rights stop,condition --seconds "$limit" \
  >"$run/mdserver.log" 2>&1 &
pids+=($!)
info="" real=""
for _ in $(seq 100); do
  info=$(sed -n 's/^information server on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$run/mdserver.log")
  real=$(sed -n 's/^real-time server on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$run/mdserver.log")
  [ -n "$info" ] && [ -n "$real" ] && break
  sleep 0.1
done
if [ -z "$info" ] || [ -z "$real" ]; then
  echo "run: the market-data stand-in did not start:" >&2
  cat "$run/mdserver.log" >&2
  exit 1
fi

# The broker server stand-in: the demo market's futures, the trade account
# 880001 holding two lots of the near rebar; its password, which the input
# script types, reaches it through its environment.
VEXON_DEMO_TRADE_PASSWORD=${VEXON_DEMO_TRADE_PASSWORD:-135790}
export VEXON_DEMO_TRADE_PASSWORD
# The stop the first start sets on the account's long rebar: three ticks
# below the fill of its order placed elsewhere (3528).
stop_price=3525
"$broker" --data "${clock[@]}" --port 0 --account-env 880001 VEXON_DEMO_TRADE_PASSWORD --journal "$run/broker.log" \
  --seconds "$limit" >"$run/broker.out" 2>&1 &
pids+=($!)
brokerport=""
for _ in $(seq 100); do
  brokerport=$(sed -n 's/^broker server on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$run/broker.out")
  [ -n "$brokerport" ] && break
  sleep 0.1
done
if [ -z "$brokerport" ]; then
  echo "run: the broker server stand-in did not start:" >&2
  cat "$run/broker.out" >&2
  exit 1
fi
# The contract the trader buys from the order panel (one the account does
# not hold yet).
contract=""
for _ in $(seq 50); do
  contract=$(sed -n 's/^demo contract \([a-z]*[0-9]*\)$/\1/p' "$run/broker.out")
  [ -n "$contract" ] && break
  sleep 0.1
done
if [ -z "$contract" ]; then
  echo "run: the broker server stand-in named no contract to buy:" >&2
  cat "$run/broker.out" >&2
  exit 1
fi

# The control line that steers a price on cue (the alert's below).
control=""
for _ in $(seq 50); do
  control=$(sed -n 's/^control line on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$run/mdserver.log")
  [ -n "$control" ] && break
  sleep 0.1
done

"$runtree" "$run" --info-port "$info" --real-port "$real" --user demo --password-env VEXON_DEMO_PASSWORD \
  --outside "$outside" --trading "$trading" --traxil "$build/Traxil.so" --tradecom "$build/tools/tradecom/TradeCOM.so" \
  --broker-port "$brokerport" >/dev/null
unset VEXON_DEMO_PASSWORD
# The program folder is the one the program lies in: a copy, not a link.
cp "$program" "$run/bin/vexon"
cp "$build/dbghelp.so" "$run/bin/dbghelp.so"

# Headless, the platform runs this script; on a screen the user logs in.
cat >"$run/login.script" <<SCRIPT
wait-window 连接至服务器
sleep 1500
screenshot $shots/login.png
click 登  录
wait-gone 连接至服务器
sleep 4000
screenshot-screen $shots/main.png
sleep 3000
screenshot-screen $shots/quotes.png
# The derivatives: the list's tab "系统板块" shows the copper options with
# their figures. The fund's code typed there finds it and Enter opens its
# chart; the menu "显示" ("期权报价", the second item from the bottom)
# its option board, calls and puts of two expiries around its price. Four
# strikes down the board Enter opens that call's K-line chart, whose panel
# (Ctrl+L) shows the option's page "资". Then the panel off and, Escape by
# Escape, back to the list.
wait-window vexo
click-at 66 1035
sleep 2000
screenshot-screen $shots/option-list.png
type 510300
sleep 1000
key RETURN
sleep 2000
click-at 117 10
sleep 1000
key UP
key UP
key RETURN
sleep 3000
screenshot-screen $shots/option-board.png
key DOWN
key DOWN
key DOWN
key DOWN
key RETURN
sleep 3000
key CTRL+L
sleep 1000
click-at 1532 1038
sleep 1000
screenshot-screen $shots/option-details.png
key CTRL+L
key ESCAPE
sleep 500
key ESCAPE
sleep 500
key ESCAPE
sleep 1000
# A treasury bond found by its code: its intraday chart with the panel's
# bond page "资" (the third tab), its terms, duration and the futures'
# conversion factors; the panel off and back to the list.
type 019741
sleep 1000
key RETURN
sleep 2000
key CTRL+L
sleep 1000
click-at 1572 1039
sleep 1000
screenshot-screen $shots/bond-page.png
key CTRL+L
key ESCAPE
sleep 1000
click-at 141 1035
sleep 1000
# The first instrument of the quote list as a user opens its charts: Enter
# the intraday chart, F5 the K-line chart, shot twice with the forming bar
# moving with the feed in between.
wait-window vexo
key RETURN
sleep 3000
# A double click turns the cross-hair on; the pointer then rests on a
# minute of the morning already traded (10:30 on the demo clock), with the
# price and time labels.
click-at 400 450
click-at 400 450
move-to 401 450
sleep 1000
screenshot-screen $shots/intraday.png
key F5
sleep 3000
screenshot-screen $shots/kline.png
sleep 4000
screenshot-screen $shots/kline-later.png
# A double click on the chart's main pane turns the cross-hair on with the
# data window: the date, open, high, low and close of the day bar under it.
click-at 900 400
click-at 900 400
sleep 1000
screenshot-screen $shots/kline-data.png
# "指标管理" over the K-line chart, its hot key Ctrl+F: the library by
# group; closed again, and a click gives the chart the keys back.
key CTRL+F
wait-window 指标管理
sleep 500
screenshot $shots/index-manager.png
close
wait-gone 指标管理
wait-window vexo
click-at 900 150
sleep 500
# The drawing tools over the K-line chart: Alt+F12 opens the palette at the
# main window's right, its second button "两点线段" chooses the segment, and
# two clicks of the main pane draw one.
key ALT+F12
sleep 1000
click-at 1754 64
click-at 500 300
move-to 1100 150
click-at 1100 150
sleep 1000
screenshot-screen $shots/kline-line.png
# The demo market: the stock's minute trend again (F5 from the K-line
# chart) and the night-session future's, found by its code.
key F5
sleep 3000
screenshot-screen $shots/trend-stock.png
type cu888
sleep 1000
key RETURN
sleep 3000
screenshot-screen $shots/trend-future.png
# A price alert on the first instrument, as a user sets one: "预警设置"
# (the demo user's hot key 97), its code, "添加", a rise of 9% in the
# editor, "确定". The price path crosses it on cue (below), and the
# fired-alerts window shows it.
wait-window vexo
click-at 900 300
type 9
sleep 500
type 7
sleep 1000
key RETURN
wait-window 预警
type 600010
click 添加
wait-window 设置预警
click 涨幅达到(%)
sleep 500
type 9
sleep 500
screenshot-screen $shots/alert-set.png
click 确定
wait-window 预警提示
sleep 1500
screenshot-screen $shots/alert-fired.png
close
wait-window 预警
close
# The first stock's company information (F10) and the news (F9): the list,
# then the newest item's text.
wait-window vexo
click-at 900 300
type 6
sleep 500
type 00010
sleep 1000
key RETURN
sleep 2000
key F10
sleep 1500
screenshot-screen $shots/company.png
key F9
sleep 1500
screenshot-screen $shots/news.png
key RETURN
sleep 1000
screenshot-screen $shots/news-item.png
wait-window vexo
# The K-line chart the trader watches while trading: the night-session
# future's, found by its code, F5 from its minute trend.
type cu888
sleep 1000
key RETURN
sleep 2000
key F5
sleep 2000
# The trading area on its login page (F12), as a trader opens it.
key F12
sleep 1500
screenshot-screen $shots/trade-login.png
# The trader logs in to the demo seat: the account, the password and the
# dynamic password the seat asks for in place of the picture code, each
# typed after a click on its box, then "登录".
click-at 960 834
type 880001
click-at 990 862
type $VEXON_DEMO_TRADE_PASSWORD
click-at 1040 890
type 246810
click 登录
sleep 1500
screenshot-screen $shots/trade-logging-in.png
# The post-login chain: the contracts, today's orders and trades, the
# position; then the trading page.
sleep 1500
screenshot-screen $shots/trade.png
# An order from the standard order panel, as a trader places one: the
# contract typed into its contract box, which switches the K-line chart to
# it; the price word "对手价" from the list under the price field; "买入"
# and yes to the confirmation. The broker fills it at once: the order, the
# trade and the new position in the lists, the position's line and label
# on the chart.
click-at 220 802
type $contract
key TAB
sleep 3000
screenshot-screen $shots/order-contract.png
click-at 220 946
sleep 500
click-at 200 963
sleep 500
answer YES
click 买入
sleep 3000
screenshot-screen $shots/chart-marks.png
# The orders list shows all of today's orders ("全部"), the filled one too.
click 全部
sleep 1000
screenshot-screen $shots/order-filled.png
# The trades page from the function tree, refreshed ("刷新"): the fill.
click-at 40 833
sleep 1000
click-at 682 798
sleep 2000
screenshot-screen $shots/trade-fills.png
# The funds from the query page ("查询" of the function tree, its tab
# "资金状况"), asked by its "查询" once the refresh's interval is over.
click-at 30 887
sleep 10000
click 查询
sleep 2000
screenshot-screen $shots/trade-funds.png
# Back to the trading page ("交易" of the function tree): the long position
# of the near rebar (its row held from the earlier day, below the copper
# bought) gives the order panel its contract; "查可开数量" asks the volume that can
# be opened on both sides, and then the funds.
click-at 40 797
sleep 1000
click-at 461 857
sleep 500
click 查可开数量
sleep 1500
# A stop for it, as a trader sets one: the row's stop cell opens
# "止损止盈设置", a click into its row's stop price opens the editor, the
# stop typed a few ticks below the fill, "保存".
click-at 897 857
wait-window 止损止盈设置
sleep 500
click-at 218 60
type $stop_price
sleep 500
screenshot $shots/stop-dialog.png
click 保存
wait-gone 止损止盈设置
wait-window vexo
sleep 1000
screenshot-screen $shots/stop-set.png
SCRIPT
# Closed as a user closes it: "系统", then "退出系统" (the fourth item from
# the bottom), and yes to the exit question.
close_script() {
  cat <<SCRIPT
click-at 30 10
sleep 1000
screenshot-screen $shots/$1
key UP
key UP
key UP
key UP
answer YES
key RETURN
SCRIPT
}
close_script system-menu.png >>"$run/login.script"

# The second start, on the same trading day, the stand-ins still running:
# the market-data login, then the trading login as before; the stop kept
# in the store since the first start is read back with the positions, the
# login check list shows it, "确认" arms it. The feed then takes the near
# rebar below the stop (the cue below), the quote monitor fires the stop as
# an order task, and the broker fills the sell close.
cat >"$run/login2.script" <<SCRIPT
wait-window 连接至服务器
sleep 1500
click 登  录
wait-gone 连接至服务器
wait-window vexo
sleep 3000
key F12
sleep 1500
# The account is remembered ("保存客户号"): the password and the dynamic
# password.
click-at 990 862
type $VEXON_DEMO_TRADE_PASSWORD
click-at 1040 890
type 246810
click 登录
sleep 6000
screenshot-screen $shots/checklist.png
wait-window vexo
click 确认
# The feed crosses the stop some 35 s after the market-data login.
sleep 30000
screenshot-screen $shots/stop-fired.png
SCRIPT
close_script system-menu-2.png >>"$run/login2.script"

# The scripted price path: once the alert is stored, the first
# instrument's next trade is at its limit up (the stand-in holds a steered
# price to the limits), which crosses it.
if [ -n "$control" ]; then
  (for _ in $(seq 1800); do
     [ -s "$run/user/ALARM.SET" ] && break
     sleep 0.1
   done
   [ -s "$run/user/ALARM.SET" ] && exec 3<>"/dev/tcp/127.0.0.1/$control" && echo "price 600010 99" >&3 &&
     read -r -t 5 answer <&3 && echo "control: $answer") >"$run/control.log" 2>&1 &
  pids+=($!)
fi

unset VEXON_DEMO_TRADE_PASSWORD
export VEXON_OUTSIDE_LOG=$run/outside.log VEXON_TRADE_JOURNAL=$run/trade.log
export VEXON_TRADECOM_JOURNAL=$run/component.log
echo "run: market data on 127.0.0.1:$info (real time $real), broker on 127.0.0.1:$brokerport, run tree $run"
headless=0
if [ "${VEXON_DISPLAY:-}" = headless ] || { [ -z "${VEXON_DISPLAY:-}" ] && [ -z "${DISPLAY:-}" ]; }; then
  headless=1
fi
# RUN_SECONDS bounds both starts together.
deadline=0
[ "${RUN_SECONDS:-0}" -gt 0 ] && deadline=$((SECONDS + RUN_SECONDS))

# One start of the terminal with an input script and a log of its own: it
# returns when the terminal ends (ended 1; closed 1 when its status was 0)
# or when the time is up (ended 0, the terminal left to stop).
start_terminal() {
  # The terminal's desk is in Beijing's time zone, as the exchanges' clocks.
  (cd "$run/bin" && VEXON_INPUT_SCRIPT=$1 TZ=Asia/Shanghai exec ./vexon) >"$run/$2" 2>&1 &
  vexon=$!
  pids=("$vexon" "${pids[@]}")
  ended=1 closed=0
  if [ "$deadline" -gt 0 ]; then
    while kill -0 "$vexon" 2>/dev/null; do
      if [ "$SECONDS" -ge "$deadline" ]; then
        ended=0
        return
      fi
      sleep 1
    done
  fi
  wait "$vexon" && closed=1
  pids=("${pids[@]:1}")
}

start_terminal "$run/login.script" vexon.log
log=vexon.log
if [ "$headless" -eq 1 ] && [ "$ended" -eq 1 ] && [ "$closed" -eq 1 ]; then
  # Between the starts: the stop file of the long speculation that holds
  # the stop the first start stored ("<contract>21.sto", more than the
  # magic), copied aside.
  mkdir -p "$run/between"
  stopfile=""
  for f in "$run"/user/880001/stoporder/*21.sto; do
    if [ -f "$f" ] && [ "$(stat -c %s "$f")" -gt 8 ]; then
      stopfile=$f
      break
    fi
  done
  [ -n "$stopfile" ] && cp "$stopfile" "$run/between/"
  # The cue: from the terminal's second real-time login on, the feed takes
  # that contract down a tick a quote until it stands below the stop.
  if [ -n "$control" ] && [ -n "$stopfile" ]; then
    contract=$(basename "$stopfile" 21.sto)
    logins=$(grep -c '^real-time login: demo$' "$run/mdserver.log" || true)
    (for _ in $(seq 3000); do
       [ "$(grep -c '^real-time login: demo$' "$run/mdserver.log")" -gt "$logins" ] && break
       sleep 0.1
     done
     exec 3<>"/dev/tcp/127.0.0.1/$control" && echo "lower $contract $stop_price" >&3 &&
       read -r -t 5 answer <&3 && echo "lower $contract $stop_price: $answer") >"$run/control-2.log" 2>&1 &
    pids+=($!)
  fi
  start_terminal "$run/login2.script" vexon-2.log
  log=vexon-2.log
fi
stop

status=0
if [ "$ended" -eq 0 ]; then
  # The time is up: what the run reached stands.
  echo "run: stopped after $RUN_SECONDS seconds"
elif [ "$headless" -eq 1 ] && [ "$closed" -ne 1 ]; then
  # Headless, the script closes the terminal through its menu.
  echo "run: vexon was not closed through its menu:" >&2
  tail -n 20 "$run/$log" >&2
  status=1
elif [ "$headless" -eq 0 ] && [ "$deadline" -gt 0 ]; then
  # On a screen it runs until it is stopped.
  echo "run: vexon ended early:" >&2
  tail -n 20 "$run/$log" >&2
  status=1
fi
if [ "$headless" -eq 1 ] && [ "$ended" -eq 1 ] &&
  { [ ! -s "$shots/login.png" ] || [ ! -s "$shots/main.png" ] || [ ! -s "$shots/quotes.png" ]; }; then
  echo "run: the screenshots were not all written:" >&2
  grep '^input script' "$run/vexon.log" >&2 || true
  status=1
fi
echo "screenshots: $shots"
exit "$status"
