#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need (run as root).
set -euo pipefail
packages=(cmake g++ clang make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libtelnet-dev libvterm-dev libncurses-dev libclang-rt-dev tmux
          libssh-dev openssh-server openssh-client lrzsz libasound2-dev zlib1g-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
