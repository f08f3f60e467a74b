#!/usr/bin/env bash
# prepare_guest.sh DIR PROGRAM...: what qemu-system-arm's vexpress-a15 needs
# to boot Debian's armhf kernel with the PROGRAMs, in DIR:
#   packages/vmlinuz  the kernel of linux-image-armmp
#   packages/versions the packages used, one "name version" a line
#   rgb565.dtb        the packaged vexpress-v2p-ca15-tc1 tree with a 320x240
#                     panel (panel.dtsi), its controller in the demo's mode
#                     (rgb565.dtsi)
#   32bpp.dtb         the same panel in the driver's own mode, 32 bits a pixel
#   initramfs.cpio    busybox-static, each PROGRAM as /NAME (its file name)
#                     and init as /init
# The packages are fetched once, with apt-get download under an APT
# configuration of DIR's own (armhf lists, an empty status file: the host's
# package state is neither read nor changed), and kept in DIR/packages with
# their sums and the files taken from them and theirs; the rest is made anew
# on every run. Every run checks the cache: packages that do not match their
# sums are fetched again, files that do not match theirs taken from the
# packages again, each repair said in one line on standard error. Runs for
# one DIR take turns. Where the packages cannot be fetched, says why on
# standard output and exits 77.
set -euo pipefail
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
unfetchable=77

mkdir -p "$dir"
exec 9>"$dir/lock"
flock 9

fetch_packages() {
    local apt=$dir/apt new=$dir/packages.new
    rm -rf "$apt" "$new"
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/conf.d" "$new"
    : >"$apt/status"
    cat >"$apt/apt.conf" <<END
APT::Architecture "armhf";
APT::Architectures { "armhf"; };
APT::Sandbox::User "root";
Dir::State "$apt";
Dir::State::lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt";
Dir::Cache::archives "$apt/archives";
Dir::Etc::parts "$apt/conf.d";
Acquire::Languages "none";
Acquire::GzipIndexes "true";
END
    export APT_CONFIG=$apt/apt.conf
    local log=$apt/log kernel
    if ! apt-get update -q >"$log" 2>&1 ||
        ! kernel=$(apt-cache depends linux-image-armmp 2>>"$log" |
            awk '$1 == "Depends:" && !found { print $2; found = 1 }') ||
        [ -z "$kernel" ] ||
        ! (cd "$new" && apt-get download -q "$kernel" busybox-static >>"$log" 2>&1); then
        echo "the armhf packages (linux-image-armmp, busybox-static) cannot be fetched:"
        awk '/^[EW]: / && shown < 2 { print; shown++ } END { if (!shown) print }' "$log"
        exit "$unfetchable"
    fi
    local package
    for package in "$new"/*.deb; do
        dpkg-deb --show --showformat='${Package} ${Version}\n' "$package" >>"$new/versions"
    done
    # apt-get checked them against the archive's signed lists.
    (cd "$new" && sha256sum -- *.deb >packages.sha256)
    mv "$new" "$dir/packages"
    rm -rf "$apt"
}

# Takes the kernel, the board's tree and busybox from the packages, under
# plain names, with their sums.
take_files() {
    local taken=$packages/taken
    rm -rf "$taken"
    mkdir "$taken"
    dpkg-deb --fsys-tarfile "$packages"/linux-image-*.deb | tar -x -C "$taken" --wildcards --transform='s|.*/||' \
        './boot/vmlinuz-*' './usr/lib/linux-image-*/vexpress-v2p-ca15-tc1.dtb'
    mv "$taken"/vmlinuz-* "$taken/vmlinuz"
    dpkg-deb --fsys-tarfile "$packages"/busybox-static_*.deb | tar -x -C "$taken" --transform='s|.*/||' ./bin/busybox
    (cd "$taken" && sha256sum -- * >../files.sha256.new)
    mv "$taken"/* "$packages/"
    rmdir "$taken"
    mv "$packages/files.sha256.new" "$packages/files.sha256"
}

# The first thing wrong with the files that a sums file of the package
# cache lists, as sha256sum says it; nothing where they all match.
mismatch() {
    local said
    if [ ! -f "$packages/$1" ]; then
        echo "$1 is missing"
    elif ! said=$(cd "$packages" && sha256sum --check --strict --quiet "$1" 2>&1); then
        echo "${said%%$'\n'*}"
    fi
}

# Writes standard input to FILE whole, for a test that may be reading it.
publish() {
    cat >"$1.new"
    mv "$1.new" "$1"
}

packages=$dir/packages
if [ -d "$packages" ]; then
    wrong=$(mismatch packages.sha256)
    if [ -n "$wrong" ]; then
        echo "prepare_guest.sh: the package cache $packages is damaged ($wrong): fetching the packages again" >&2
        rm -rf "$packages"
    fi
fi
[ -d "$packages" ] || fetch_packages
if [ ! -f "$packages/files.sha256" ]; then
    take_files  # a new cache
else
    wrong=$(mismatch files.sha256)
    if [ -n "$wrong" ]; then
        echo "prepare_guest.sh: the files taken from the packages in $packages are damaged ($wrong): taking them again" >&2
        take_files
    fi
fi

dtc -q -I dtb -O dts -o "$dir/packaged.dts" "$packages/vexpress-v2p-ca15-tc1.dtb"
cat "$dir/packaged.dts" "$here/panel.dtsi" | dtc -q -I dts -O dtb - | publish "$dir/32bpp.dtb"
cat "$dir/packaged.dts" "$here/panel.dtsi" "$here/rgb565.dtsi" | dtc -q -I dts -O dtb - | publish "$dir/rgb565.dtb"

initramfs=$dir/initramfs
rm -rf "$initramfs"
mkdir -p "$initramfs/bin" "$initramfs/dev" "$initramfs/proc" "$initramfs/sys"
cp "$packages/busybox" "$initramfs/bin/"
cp "${@:2}" "$initramfs/"
cp "$here/init" "$initramfs/init"
chmod 755 "$initramfs"/*
(cd "$initramfs" && find . | cpio -o -H newc --quiet) | publish "$dir/initramfs.cpio"
