#!/usr/bin/env bash
# Builds zlib and FreeType for the browser from Debian's own source packages,
# into PREFIX (headers, static libraries and their CMake/pkg-config files).
#
#   web/deps.sh WORK PREFIX
#
# The sources come from `apt-get source` with a deb-src list and apt state kept
# in WORK, made from the URIs of the machine's own Debian lists, so the
# system's apt settings are never touched. Each library is built once: a stamp
# in PREFIX names the source version it was built from.
set -euo pipefail
work=$(realpath -m "$1")
prefix=$(realpath -m "$2")
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/src" "$prefix"

# The deb-src list: the machine's Debian URIs and suites (deb822 or one-line
# lists), as source lists.
list="$work/sources.list"
{
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v RS= '/deb\.debian\.org/ && /Types:[^\n]*deb/ {
      sub(/Types:[^\n]*/, "Types: deb-src"); print; print "" }' "$file"
  done
} >"$list.sources"
if [ ! -s "$list.sources" ]; then
  # No deb822 lists: the one-line list of the Debian archive.
  printf 'deb-src http://deb.debian.org/debian bookworm main\n' >"$list"
else
  : >"$list"
  mkdir -p "$work/sources.list.d"
  mv "$list.sources" "$work/sources.list.d/debian.sources"
fi
apt_options=(-o "Dir::Etc::SourceList=$list" -o "Dir::Etc::SourceParts=$work/sources.list.d"
             -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
             -o "Debug::NoLocking=1")
# Source packages are unpacked by dpkg-source, which checks their signatures
# against the keyrings apt trusts.
fetch() {
  local package=$1
  if ! compgen -G "$work/src/$package-*/" >/dev/null; then
    [ -e "$work/lists/updated" ] || { apt-get "${apt_options[@]}" update -qq && touch "$work/lists/updated"; }
    (cd "$work/src" && apt-get "${apt_options[@]}" source -qq "$package" >/dev/null)
  fi
  local folders=("$work/src/$package"-*/)
  printf '%s\n' "${folders[0]%/}"
}

emflags="-O3"

zlib_src=$(fetch zlib)
if [ "$(cat "$prefix/zlib.stamp" 2>/dev/null)" != "$(basename "$zlib_src")" ]; then
  rm -rf "$work/zlib-build"
  mkdir -p "$work/zlib-build"
  # zlib's own sources compiled as its Makefile lists them (Debian's tree
  # lacks what zlib's CMake file wants for Windows).
  objects=()
  for source in adler32 crc32 deflate infback inffast inflate inftrees trees zutil compress uncompr \
                gzclose gzlib gzread gzwrite; do
    emcc $emflags -D_LARGEFILE64_SOURCE=1 -DHAVE_HIDDEN -c "$zlib_src/$source.c" -o "$work/zlib-build/$source.o"
    objects+=("$work/zlib-build/$source.o")
  done
  emar rcs "$work/zlib-build/libz.a" "${objects[@]}"
  install -d "$prefix/include" "$prefix/lib"
  install -m 644 "$zlib_src/zconf.h" "$zlib_src/zlib.h" "$prefix/include/"
  install -m 644 "$work/zlib-build/libz.a" "$prefix/lib/libz.a"
  basename "$zlib_src" >"$prefix/zlib.stamp"
fi

# FreeType flattens curves by another method where it finds SSE2 (as on the
# native player's x86-64) than elsewhere, and the two differ in a few pixels
# of the glyphs: WebAssembly's SIMD stands in for SSE2, so the browser takes
# the native method and draws the same pixels.
freetype_flags="$emflags -msimd128 -msse2"
freetype_src=$(fetch freetype)
if [ "$(cat "$prefix/freetype.stamp" 2>/dev/null)" != "$(basename "$freetype_src") $freetype_flags" ]; then
  rm -rf "$work/freetype-build"
  # As Debian configures it, less what a browser build cannot have or the
  # player never asks for (its own zlib is the one above; no PNG glyphs, no
  # HarfBuzz, no bzip2, no Brotli).
  emcmake cmake -S "$freetype_src" -B "$work/freetype-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$freetype_flags" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$work/freetype-build" -j "${HARLO_WEB_JOBS:-6}" >/dev/null
  cmake --install "$work/freetype-build" >/dev/null
  echo "$(basename "$freetype_src") $freetype_flags" >"$prefix/freetype.stamp"
fi
