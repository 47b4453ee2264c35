#!/usr/bin/env bash
# Builds the whole browser site into SITE_DIR: the page, its JavaScript, the
# player compiled to WebAssembly, the demo game, the font and the SoundFont.
#
#   web/build.sh SITE_DIR
#
# Work goes to build-web/ in the source tree (HARLO_WEB_BUILD chooses another
# folder): a native build for the demo game and the CP932 table, zlib and
# FreeType from Debian's sources built for the browser (web/deps.sh), and the
# browser build itself (emcmake, HARLO_WEB). The npm packages come from
# web/package-lock.json (npm ci). Needs emscripten, npm, fonts-ipafont-gothic
# and timgm6mb-soundfont (docs/web.md).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: web/build.sh SITE_DIR" >&2; exit 2; }
source=$(cd "$(dirname "$0")/.." && pwd)
site=$(realpath -m "$1")
work=$(realpath -m "${HARLO_WEB_BUILD:-$source/build-web}")
jobs=${HARLO_WEB_JOBS:-6}
# Debian's emscripten finds its optimizer's acorn module only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export HARLO_WEB_JOBS=$jobs

font=$(fc-match -f '%{file}' 'IPAGothic:lang=ja' 2>/dev/null || true)
[ -f "$font" ] && [ "$(basename "$font")" = ipag.ttf ] || font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
for needed in "$font" "$soundfont"; do
  [ -f "$needed" ] || { echo "web/build.sh: $needed is missing (docs/web.md names its package)" >&2; exit 1; }
done

# HARLO_NATIVE_BUILD names a native build folder of this tree to use instead
# (CI's, which is built already).
native=$(realpath -m "${HARLO_NATIVE_BUILD:-$work/native}")
echo "+ native build (demo game, CP932 table, headless runner) in $native"
if [ -z "${HARLO_NATIVE_BUILD:-}" ]; then
  cmake -S "$source" -B "$native" -DHARLO_WINDOW=OFF -DHARLO_TESTS=OFF -DHARLO_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$native" -j "$jobs" --target demo_game harlo_cp932_table harlo >/dev/null

echo "+ zlib and FreeType for the browser"
"$source/web/deps.sh" "$work/deps" "$work/prefix"

echo "+ browser build"
emcmake cmake -S "$source" -B "$work/wasm" -DHARLO_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_FIND_ROOT_PATH="$work/prefix" \
  -DHARLO_CP932_TABLE_TOOL="$native/harlo-cp932-table" ${HARLO_WERROR:+-DHARLO_WERROR=ON} >/dev/null
cmake --build "$work/wasm" -j "$jobs"

echo "+ npm packages"
if [ ! -d "$source/web/node_modules" ] || [ "$source/web/package-lock.json" -nt "$source/web/node_modules" ]; then
  (cd "$source/web" && npm ci --no-audit --no-fund >/dev/null)
  touch "$source/web/node_modules"
fi

echo "+ site in $site"
modules="$source/web/node_modules"
rm -rf "$site"
mkdir -p "$site/lib" "$site/fonts" "$site/soundfont" "$site/games/demo" "$site/guide"
cp "$source/web/index.html" "$source/web/page.css" "$source/web/page.js" "$source/web/audio.js" "$site/"
cp "$work/wasm/harlo.js" "$work/wasm/harlo.wasm" "$site/"
cp "$modules/fflate/esm/browser.js" "$site/lib/fflate.js"
cp "$modules/js-synthesizer/dist/js-synthesizer.min.js" "$modules/js-synthesizer/dist/js-synthesizer.worklet.min.js" \
   "$site/lib/"
mv "$site/lib/js-synthesizer.worklet.min.js" "$site/lib/js-synthesizer.worklet.js"
cp "$modules/js-synthesizer/externals/libfluidsynth-2.3.0.js" "$site/lib/libfluidsynth.js"
cp "$modules/js-synthesizer/externals/LICENSE.fluidsynth.txt" "$site/lib/"
cp "$modules/js-synthesizer/LICENSE" "$site/lib/LICENSE.js-synthesizer.txt" 2>/dev/null || true
cp "$modules/fflate/LICENSE" "$site/lib/LICENSE.fflate.txt" 2>/dev/null || true
cp "$font" "$site/fonts/ipag.ttf"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$site/fonts/LICENSE.ipag.txt"
cp "$soundfont" "$site/soundfont/TimGM6mb.sf2"
cp /usr/share/doc/timgm6mb-soundfont/copyright "$site/soundfont/LICENSE.TimGM6mb.txt"
cp "$native/demo/game/"{ta,ga,wa,fa} "$site/games/demo/"
cp "$source/docs/playing.md" "$source/docs/web.md" "$site/guide/"
echo "web/build.sh: serve it with: python3 -m http.server -d $site"
