#!/usr/bin/env bash
# Installs the Debian 12 packages Dexilo builds, runs and tests with.
# As root it runs apt-get; otherwise it prints the exact line to run and stops.
set -euo pipefail
PKGS=(build-essential cmake pkg-config clang-14 libclang-rt-14-dev clang-16 libclang-rt-16-dev
  libsdl2-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  libfreetype-dev fonts-dejavu-core fonts-font-awesome
  nlohmann-json3-dev libcurl4-openssl-dev ca-certificates libpng-dev libjpeg-dev
  libglm-dev libmeshoptimizer-dev
  libdbus-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "Dexilo needs these Debian packages. Run:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
