#!/usr/bin/env bash
# The test builds' compiler launcher: ccache, and beside each precompiled header it makes
# a checksum of what the header was made from: the compiler, the command and every file
# the header read, with the checkout's folder taken out. With CCACHE_PCH_EXTSUM ccache
# keys the objects that use the header by that checksum instead of the header's bytes,
# which hold the checkout's folder (clang writes it in), so a clone in another folder
# takes them from the cache; it also no longer hashes a 170 MB header once per test.
set -uo pipefail

# The cache's rules travel with the build folder that names this launcher, so a rebuild by
# hand keys objects as the test command does: paths relative to this checkout, so that a
# fresh clone anywhere reuses what an earlier build made, and what the header checksum
# below stands for.
export CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
export CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Without ccache the compiler runs as it is.
command -v ccache >/dev/null || exec "$@"

out= depfile= prev=
for arg in "$@"; do
    case $prev in
    -o) out=$arg ;;
    -MF) depfile=$arg ;;
    esac
    prev=$arg
done
base=${CCACHE_BASEDIR:-}
# ccache makes the paths it knows relative to the build folder, but not one passed through
# -Xclang, as the precompiled header's own header is: one that names the checkout's
# folder is made relative here, so that it keys no object by the folder.
if [ -n "$base" ] && [[ $PWD/ == "$base"/* ]]; then
    up=${PWD#"$base"}
    up=${up//[^\/]/}
    up=${up//\//../}
    args=()
    for arg in "$@"; do
        [[ $arg == "$base"/* ]] && arg=$up${arg#"$base"/}
        args+=("$arg")
    done
    set -- "${args[@]}"
fi
case $out in
*.pch | *.gch) ;;
*) exec ccache "$@" ;;
esac

# A checksum left from an earlier header would key objects by what is no longer there.
rm -f "$out.sum"
ccache "$@" || exit
[ -n "$depfile" ] && [ -f "$depfile" ] || exit 0
base=${base:-$PWD}

# What the header was made from, without the checkout's folder. The depfile's first word
# names the header; the rest are the files it read, named by full path or, where ccache
# gave the compiler relative paths, relative to the build folder. A file of the checkout
# (the generated one names the others by their full path) is read with the folder taken
# out.
describe() {
    "$1" --version || return
    printf '%s\n' "${@:2}" | sed "s|$base/||g"
    local files outside inside file sum
    files=$(sed -e 's/\\$//' -e '1s/^[^:]*://' "$depfile" | tr -s ' \t' '\n' |
        sed '/^$/d' | sort -u) || return
    outside=$(grep "^/" <<<"$files" | grep -v "^$base/")
    inside=$(grep -v "^/" <<<"$files"; grep "^$base/" <<<"$files")
    if [ -n "$outside" ]; then
        xargs sha256sum <<<"$outside" || return
    fi
    while read -r file; do
        [ -n "$file" ] || continue
        sum=$(sed "s|$base/||g" "$file" | sha256sum) || return
        echo "${file#"$base"/} $sum"
    done <<<"$inside"
}
# Without a checksum ccache hashes the header itself: slower, never wrong.
description=$(describe "$@") || exit 0
sha256sum <<<"$description" >"$out.sum.new" && mv "$out.sum.new" "$out.sum"
rm -f "$out.sum.new"
exit 0
