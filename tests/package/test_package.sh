#!/usr/bin/env bash
# Builds the Debian package into a temporary folder, lists it, unpacks it there, validates
# its desktop entry and metainfo, and runs the unpacked program. Nothing is installed.
#
#   test_package.sh <build folder> <version> <desktop id>
set -euo pipefail
build=$1 version=$2 id=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

echo "== cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb="$work/out/card-setup_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls -l "$work/out"; fail "no package named $(basename "$deb")"; }
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

echo "== control"
dpkg-deb -f "$deb" Package Version Section Maintainer Installed-Size Depends Description |
    tee "$work/control"
[ "$(dpkg-deb -f "$deb" Package)" = card-setup ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
[ -n "$(dpkg-deb -f "$deb" Section)" ] || fail "no section"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
# Library dependencies come from the binary itself, the plugins from our own list.
dpkg-deb -f "$deb" Description |
    awk 'length > 80 {print "longer than 80 columns:", $0; bad = 1} END {exit bad}' ||
    fail "description lines too long"
for lib in libqt6widgets6 libqt6gui6 libjpeg62-turbo libc6 qt6-qpa-plugins; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# The reading of I/O ranges with administrator rights goes through pkexec.
[ "$(dpkg-deb -f "$deb" Recommends)" = pkexec ] ||
    fail "Recommends is '$(dpkg-deb -f "$deb" Recommends)', not pkexec"

echo "== contents"
dpkg-deb -c "$deb" | tee "$work/contents"
expected=(
    ./usr/bin/card-setup
    "./usr/share/applications/$id.desktop"
    "./usr/share/mime/packages/$id.xml"
    "./usr/share/metainfo/$id.metainfo.xml"
    "./usr/share/icons/hicolor/scalable/apps/$id.svg"
    ./usr/share/man/man1/card-setup.1.gz
    ./usr/share/doc/card-setup/copyright
    ./usr/share/doc/card-setup/changelog.Debian.gz
    ./usr/libexec/card-setup/card-setup-read-ioports
    "./usr/share/polkit-1/actions/$id.policy"
)
for size in 16 22 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for path in "${expected[@]}"; do
    grep -q " $path\$" "$work/contents" || fail "the package lacks $path"
done
awk '$2 != "root/root" {bad = 1; print "not owned by root:", $0} END {exit bad}' \
    "$work/contents" || fail "files not owned by root"

echo "== unpacked files"
root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop" | tee "$work/desktop.log"
[ ! -s "$work/desktop.log" ] || fail "desktop-file-validate has remarks"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "desktop entry's icon"
grep -qx "Exec=card-setup %f" "$root/usr/share/applications/$id.desktop" || fail "desktop Exec"
grep -qx "MimeType=application/x-cardsetup-settings;" "$root/usr/share/applications/$id.desktop" ||
    fail "the desktop entry does not take settings files"
# The MIME package is valid and names the settings files' extension.
update-mime-database "$root/usr/share/mime" || fail "update-mime-database"
grep -q 'pattern="\*.cardsetup"' "$root/usr/share/mime/application/x-cardsetup-settings.xml" ||
    fail "the MIME database knows no *.cardsetup"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" | tee "$work/metainfo.log" ||
    fail "appstreamcli validate"
# Only pedantic remarks may remain (the id's capital letters): no error, warning or info.
! grep -q "^[EWI]:" "$work/metainfo.log" || fail "appstreamcli validate has remarks"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the metainfo's release is not $version"
for size in 16 22 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "$png: $(file -b "$png")"
done
file -b "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" | grep -q "SVG" || fail "svg"
zcat "$root/usr/share/man/man1/card-setup.1.gz" | grep -q "^\.TH CARD-SETUP 1 .*$version" ||
    fail "man page header"
doc="$root/usr/share/doc/card-setup"
head -1 "$doc/copyright" |
    grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "copyright is not in the machine-readable format"
grep -qx "License: MIT" "$doc/copyright" || fail "copyright names no MIT licence"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "metainfo's licence"
zcat "$doc/changelog.Debian.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's version is not $version"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Source)" = card-setup ] ||
    fail "the changelog's package name"
bin="$root/usr/bin/card-setup"
file -b "$bin" | grep -q "ELF.*, stripped" || fail "binary: $(file -b "$bin")"

echo "== the polkit action"
policy="$root/usr/share/polkit-1/actions/$id.policy"
reader=/usr/libexec/card-setup/card-setup-read-ioports
xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$policy" ||
    fail "the policy is not a valid polkit policy"
action="/policyconfig/action[@id='$id.read-ioports']"
xpath() { xmllint --xpath "string($action/$1)" "$policy"; }
for check in "defaults/allow_any|no" "defaults/allow_inactive|no" \
    "defaults/allow_active|auth_admin_keep" \
    "annotate[@key='org.freedesktop.policykit.exec.path']|$reader"; do
    got=$(xpath "${check%%|*}")
    [ "$got" = "${check#*|}" ] || fail "the action's ${check%%|*} is '$got', not '${check#*|}'"
done
[ "$(xmllint --xpath "count(/policyconfig/action)" "$policy")" = 1 ] || fail "one action only"
file -b "$root$reader" | grep -q "ELF.*, stripped" || fail "reader: $(file -b "$root$reader")"
[ "$(stat -c %a "$root$reader")" = 755 ] || fail "the reader's mode is $(stat -c %a "$root$reader")"
# The reader takes no arguments and links no Qt.
! objdump -p "$root$reader" | grep -q "NEEDED.*Qt" || fail "the reader links Qt"
rc=0
"$root$reader" --help >"$work/reader.out" 2>&1 || rc=$?
[ "$rc" = 2 ] && [ ! -s "$work/reader.out" ] || fail "the reader took an argument: $rc"

echo "== the unpacked program"
export QT_QPA_PLATFORM=offscreen
out=$("$bin" --version)
[ "$out" = "card-setup $version" ] || fail "--version printed: $out"
"$bin" --help >"$work/help" 2>"$work/help.err" || fail "--help exit code $?"
cat "$work/help"
grep -q "^Usage: card-setup \[options\]" "$work/help" || fail "--help has no usage line"
grep -q -- "--version" "$work/help" || fail "--help does not list --version"
[ ! -s "$work/help.err" ] || fail "--help wrote to standard error"
# Help and version never reach the window system: with no display they still answer.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$bin" --version >/dev/null ||
    fail "--version needs a display"
rc=0
"$bin" --no-such-option >"$work/bad.out" 2>"$work/bad.err" || rc=$?
[ "$rc" = 2 ] || fail "an unknown option exits with $rc"
[ ! -s "$work/bad.out" ] || fail "an unknown option wrote to standard output"
grep -q "no-such-option" "$work/bad.err" && grep -q "^Usage: card-setup" "$work/bad.err" ||
    fail "an unknown option's message: $(cat "$work/bad.err")"
echo "package test passed"
