#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test (only those missing). Further package
# names given as arguments are installed along (the fuzzing script asks for clang this way).
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-declarative-dev qt6-svg-dev qt6-pdf-dev qt6-qpa-plugins qt6-shadertools-dev
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-window
  qml6-module-qtquick-layouts qml6-module-qtquick-shapes qml6-module-qtquick-dialogs
  qml6-module-qt5compat-graphicaleffects
  libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev
  fonts-material-design-icons-iconfont tzdata
  xvfb xauth x11-utils libgl1-mesa-dri poppler-utils
  openjdk-17-jre-headless curl
  qtkeychain-qt6-dev qt6-image-formats-plugins qml-qt6
  libcups2-dev qt6-translations-l10n
)
PACKAGES+=("$@")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
# apt's own messages stay visible, so a failure says what went wrong.
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "Installed: ${missing[*]}"
