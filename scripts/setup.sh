#!/bin/sh
# Installs every Debian package that building, running and testing Vorlan need.
# Idempotent and quiet; apt-get only.
set -e
PACKAGES="cmake g++ ninja-build pkg-config qt6-base-dev qt6-qpa-plugins libgtest-dev libgmock-dev zlib1g-dev \
 ffmpeg mpgtx mkvtoolnix mjpegtools dvdauthor p7zip-full genisoimage growisofs lsdvd \
 libdvdnav-dev fonts-dejavu-core fonts-liberation xvfb xauth x11-utils bc openbox"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
