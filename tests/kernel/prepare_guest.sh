#!/usr/bin/env bash
# prepare_guest.sh DIR ARCHITECTURE PROGRAM...: what qemu needs to boot
# Debian 12's kernel for ARCHITECTURE (armhf, arm64 or amd64) with the
# PROGRAMs, in DIR:
#   packages/vmlinuz  the kernel of the architecture's linux-image package
#   packages/versions the packages used, one "name version" a line
#   packages/*.ko     the kernel's modules that the display, the keyboard
#                     and the gamepads need (the table below), with those
#                     they depend on (modinfo), uncompressed
#   initramfs.cpio    busybox-static, the modules as /lib/modules/, their
#                     names in load order in /lib/modules/order, each
#                     PROGRAM as /NAME (its file name) and init as /init
# and for armhf, for the Versatile Express, its PL111 panel's trees:
#   rgb565.dtb        the packaged vexpress-v2p-ca15-tc1 tree with a 320x240
#                     panel (panel.dtsi), its controller in the demo's mode
#                     (rgb565.dtsi)
#   32bpp.dtb         the same panel in the driver's own mode, 32 bits a pixel
#   packaged.dts      the packaged tree, as source
# The packages are fetched once (tests/support/private_apt.py: apt-get
# download under an APT configuration of DIR's own, the host's package
# state neither read nor changed) and kept in DIR/packages with their sums
# and the files taken from them and theirs; the rest is made anew on every
# run. Every run checks the cache: packages that do not match their sums
# are fetched again, files that do not match theirs taken from the
# packages again, whatever stands in their place replaced, each repair said
# in one line on standard error. Runs for one DIR take turns. Where the
# packages cannot be fetched, says why on standard output and exits 77.
set -euo pipefail
dir=$1
architecture=$2
here=$(cd "$(dirname "$0")" && pwd)
private_apt=$here/../support/private_apt.py
unfetchable=77

# Each architecture's kernel metapackage and the modules its machine loads:
# the virtio transport of its devices, the display's driver (with DRM's
# fbdev emulation), the keyboard's, evdev and uinput.
case $architecture in
armhf) kernel_package=linux-image-armmp transport=virtio_mmio ;;
arm64) kernel_package=linux-image-arm64 transport=virtio_mmio ;;
amd64) kernel_package=linux-image-amd64 transport=virtio_pci ;;
*)
    echo "prepare_guest.sh: no kernel for the architecture '$architecture' (armhf, arm64, amd64)" >&2
    exit 2
    ;;
esac
modules=("$transport" virtio-gpu virtio_input evdev uinput)

mkdir -p "$dir"
exec 9>"$dir/lock"
flock 9
packages=$dir/packages

fetch_packages() {
    local new=$dir/packages.new fetched=0
    rm -rf "$new"
    python3 "$private_apt" "$dir/apt" "$architecture" "$new" \
        --first-dependency-of "$kernel_package" busybox-static || fetched=$?
    if [ "$fetched" -eq "$unfetchable" ]; then
        rm -rf "$new"
        exit "$unfetchable"
    fi
    [ "$fetched" -eq 0 ]
    # apt-get checked them against the archive's signed lists.
    (cd "$new" && sha256sum -- *.deb >packages.sha256)
    rm -rf "$packages"
    mv "$new" "$packages"
}

# The modules of the table and those they depend on (modinfo), from the
# kernel's package into DIR, uncompressed, a level of dependencies a pass
# over the package; their files in load order, each after those it depends
# on, in DIR/modules.order. Modules built into the kernel are left out.
take_modules() {
    local taken=$1 wanted=("${modules[@]}") name listed paths file dependency
    local -A file_of=() depends_on=()
    while [ ${#wanted[@]} -gt 0 ]; do
        paths=()
        for name in "${wanted[@]}"; do
            name=${name//-/_}
            [ -z "${file_of[$name]+taken}" ] || continue
            listed=$(grep -m 1 -E "/${name//_/[-_]}\.ko(\.xz)?$" "$taken/contents" || true)
            if [ -z "$listed" ]; then
                grep -qE "/${name//_/[-_]}\.ko$" "$taken/modules.builtin" && continue
                echo "prepare_guest.sh: the kernel's package has no module $name" >&2
                exit 1
            fi
            file=${listed##*/}
            file_of[$name]=${file%.xz}
            paths+=("$listed")
        done
        [ ${#paths[@]} -gt 0 ] || break
        dpkg-deb --fsys-tarfile "$packages"/linux-image-*.deb | tar -x -C "$taken" --transform='s|.*/||' "${paths[@]}"
        wanted=()
        for listed in "${paths[@]}"; do
            file=${listed##*/}
            [ "${file%.xz}" = "$file" ] || xz -d "$taken/$file"
            file=${file%.xz}
            name=${file%.ko}
            depends_on[${name//-/_}]=$(modinfo -F depends "$taken/$file" | tr , ' ')
            wanted+=(${depends_on[${name//-/_}]})
        done
    done
    # Each pass names the modules whose dependencies are all named.
    local -A named=()
    : >"$taken/modules.order"
    while [ ${#named[@]} -lt ${#file_of[@]} ]; do
        for name in "${!file_of[@]}"; do
            [ -z "${named[$name]+named}" ] || continue
            for dependency in ${depends_on[$name]}; do
                [ -z "${file_of[${dependency//-/_}]+taken}" ] || [ -n "${named[${dependency//-/_}]+named}" ] ||
                    continue 2
            done
            named[$name]=1
            echo "${file_of[$name]}" >>"$taken/modules.order"
        done
    done
}

# Takes the kernel, its modules, the board's tree and busybox from the
# packages, under plain names, with their sums, over whatever stands there.
take_files() {
    local taken=$dir/taken kernel file
    rm -rf "$taken"
    mkdir "$taken"
    kernel=$(echo "$packages"/linux-image-*.deb)
    dpkg-deb --fsys-tarfile "$kernel" | tar -t >"$taken/contents"
    dpkg-deb --fsys-tarfile "$kernel" | tar -x -C "$taken" --wildcards --transform='s|.*/||' \
        './boot/vmlinuz-*' './lib/modules/*/modules.builtin'
    mv "$taken"/vmlinuz-* "$taken/vmlinuz"
    if [ "$architecture" = armhf ]; then
        dpkg-deb --fsys-tarfile "$kernel" | tar -x -C "$taken" --wildcards --transform='s|.*/||' \
            './usr/lib/linux-image-*/vexpress-v2p-ca15-tc1.dtb'
    fi
    take_modules "$taken"
    rm "$taken/contents" "$taken/modules.builtin"
    dpkg-deb --fsys-tarfile "$packages"/busybox-static_*.deb | tar -x -C "$taken" --transform='s|.*/||' ./bin/busybox
    (cd "$taken" && sha256sum -- * >files.sha256)
    for file in "$taken"/*; do
        rm -rf "$packages/${file##*/}"
        mv "$file" "$packages/"
    done
    rmdir "$taken"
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

if [ -e "$packages" ] && [ ! -d "$packages" ]; then
    echo "prepare_guest.sh: the package cache $packages is not a directory: fetching the packages again" >&2
    rm -f "$packages"
elif [ -d "$packages" ]; then
    wrong=$(mismatch packages.sha256)
    if [ -n "$wrong" ]; then
        echo "prepare_guest.sh: the package cache $packages is damaged ($wrong): fetching the packages again" >&2
        rm -rf "$packages"
    fi
fi
[ -d "$packages" ] || fetch_packages
if [ ! -e "$packages/files.sha256" ]; then
    take_files  # a new cache
else
    wrong=$(mismatch files.sha256)
    if [ -n "$wrong" ]; then
        echo "prepare_guest.sh: the files taken from the packages in $packages are damaged ($wrong): taking them again" >&2
        take_files
    fi
fi

if [ "$architecture" = armhf ]; then
    dtc -q -I dtb -O dts -o "$dir/packaged.dts" "$packages/vexpress-v2p-ca15-tc1.dtb"
    cat "$dir/packaged.dts" "$here/panel.dtsi" | dtc -q -I dts -O dtb - | publish "$dir/32bpp.dtb"
    cat "$dir/packaged.dts" "$here/panel.dtsi" "$here/rgb565.dtsi" | dtc -q -I dts -O dtb - | publish "$dir/rgb565.dtb"
fi

initramfs=$dir/initramfs
rm -rf "$initramfs"
mkdir -p "$initramfs/bin" "$initramfs/dev" "$initramfs/proc" "$initramfs/sys" "$initramfs/lib/modules"
cp "$packages/busybox" "$initramfs/bin/"
while read -r module; do
    cp "$packages/$module" "$initramfs/lib/modules/"
done <"$packages/modules.order"
cp "$packages/modules.order" "$initramfs/lib/modules/order"
cp "${@:3}" "$initramfs/"
cp "$here/init" "$initramfs/init"
chmod 755 "$initramfs"/* "$initramfs/bin/busybox"
(cd "$initramfs" && find . | cpio -o -H newc --quiet) | publish "$dir/initramfs.cpio"
