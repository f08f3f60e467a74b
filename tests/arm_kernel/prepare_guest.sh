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
# package state is neither read nor changed), and kept in DIR with the files
# taken from them; the rest is made anew on every run. Runs for one DIR take
# turns. Where the packages cannot be fetched, says why on standard output
# and exits 77.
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
    # Only the kernel, the board's tree and busybox are kept, under plain names.
    dpkg-deb --fsys-tarfile "$new/$kernel"_*.deb | tar -x -C "$new" --wildcards --transform='s|.*/||' \
        './boot/vmlinuz-*' './usr/lib/linux-image-*/vexpress-v2p-ca15-tc1.dtb'
    mv "$new"/vmlinuz-* "$new/vmlinuz"
    dpkg-deb --fsys-tarfile "$new"/busybox-static_*.deb | tar -x -C "$new" --transform='s|.*/||' ./bin/busybox
    mv "$new" "$dir/packages"
    rm -rf "$apt"
}

# Writes standard input to FILE whole, for a test that may be reading it.
publish() {
    cat >"$1.new"
    mv "$1.new" "$1"
}

[ -d "$dir/packages" ] || fetch_packages
packages=$dir/packages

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
