#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing RUV CHAT need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  g++ cmake make ninja-build clang-format \
  qt6-base-dev qt6-websockets-dev qt6-httpserver-dev qt6-multimedia-dev qt6-svg-dev \
  qtkeychain-qt6-dev qcoro-qt6-dev libsecret-1-0 gnome-keyring dbus xvfb xauth \
  fonts-material-design-icons-iconfont fonts-noto-color-emoji fonts-dejavu-core \
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-pulseaudio pulseaudio dunst
