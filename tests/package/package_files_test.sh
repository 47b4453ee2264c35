#!/usr/bin/env bash
# usage: package_files_test.sh SOURCE_ROOT VERSION
#
# debian/changelog's newest version is VERSION, CMake's project version, which
# is where the version is kept; debian/control's Build-Depends lists the "build"
# group of packages.txt as it is and the "check" group under the nocheck
# profile, nothing more and nothing less.
set -euo pipefail
root=$1
version=$2
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

newest=$(sed -n '1s/^harlo (\([^)]*\)).*/\1/p' "$root/debian/changelog")
[ "$newest" = "$version" ] ||
  fail "debian/changelog's newest entry is ${newest:-without a version}, CMakeLists.txt's project version $version"

# The packages of one group of packages.txt, sorted.
group() {
  awk -v want="$1" '/^# group: /{ current = $3; next } /^#/ || NF == 0 { next } current == want { print $1 }' \
    "$root/packages.txt" | sort
}
# The packages of Build-Depends with (nocheck) or without (plain) the nocheck
# profile, sorted; debhelper-compat is debhelper's own and stays out.
build_depends() {
  awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
       on && /^[ \t]/ { print; next }
       { on = 0 }' "$root/debian/control" |
    tr ',' '\n' | awk -v want="$1" 'NF == 0 || $1 == "debhelper-compat" { next }
      { profiled = ($0 ~ /<!nocheck>/) }
      (want == "nocheck") == profiled { print $1 }' | sort
}

for pair in "build plain" "check nocheck"; do
  read -r name profile <<<"$pair"
  wanted=$(group "$name")
  listed=$(build_depends "$profile")
  [ -n "$wanted" ] || fail "packages.txt has no group \"$name\""
  if [ "$wanted" != "$listed" ]; then
    fail "Build-Depends ($profile) and packages.txt's group \"$name\" differ (< packages.txt, > debian/control):
$(diff <(echo "$wanted") <(echo "$listed") | grep '^[<>]')"
  fi
done
exit $status
