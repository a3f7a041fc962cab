#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need,
# only those that are missing. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libexpat1-dev librapidxml-dev libfreetype-dev libfontconfig-dev
  fonts-wqy-zenhei fonts-liberation libpng-dev libx11-dev libxtst-dev libsodium-dev xvfb xauth
  libcairo2-dev libjpeg62-turbo-dev libgif-dev libsndfile1-dev libasound2-dev python3 libquantlib0-dev
  libcurl4-openssl-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
