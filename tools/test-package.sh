#!/usr/bin/env bash
# Checks the Debian package with lintian (any error fails the test; README's "Install" lists the warnings it
# keeps on purpose), installs it on this machine with apt-get, runs the installed qrtexport-batch (from
# /usr/bin, not from the build folder) against the demo database in a temporary working folder, as the caller
# and as a plain account (nobody: not root, in no group firebird), and purges the package again, also when a
# step fails. Installing needs root or password-less sudo; otherwise it says so and skips that part.
# The machine is left as it was: the test fails when the list of installed packages differs afterwards.
# usage: tools/test-package.sh <build folder> <qrtexport_….deb>
set -euo pipefail
build=$1
deb=$(realpath "$2")

echo "Package test: lintian $(basename "$deb")"
lintian --fail-on error "$deb" || { echo "Package test: lintian reports errors" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif sudo -n true 2>/dev/null; then
  SUDO=(sudo -n)
else
  echo "Package test skipped: installing a package needs root or password-less sudo."
  exit 0
fi
# One package test at a time on a machine: another run's purge would remove the package under this one.
exec 9>"${TMPDIR:-/tmp}/qrtexport-package-test.lock"
flock -w 900 9 || { echo "Package test: another package test has held the machine for 15 minutes" >&2; exit 1; }
if dpkg-query -W -f='${Status}' qrtexport 2>/dev/null | grep -q 'install ok installed'; then
  echo "Package test skipped: qrtexport is installed on this machine already and stays as it is."
  exit 0
fi

installed_packages() { dpkg-query -W -f='${Package}:${Architecture} ${Version} ${Status}\n' | sort; }
before=$(installed_packages)
work=$(mktemp -d)
plain_log=$(mktemp)
cleanup() {
  "${SUDO[@]}" chown -R "$(id -u):$(id -g)" "$work" 2>/dev/null || true
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq qrtexport >/dev/null 2>&1 || true
  rm -rf "$work" "$plain_log"
}
trap cleanup EXIT

fail() { echo "Package test: $*" >&2; exit 1; }

echo "Package test: installing $(basename "$deb")"
# Every dependency is installed by tools/install-deps.sh already, so apt adds nothing but the package.
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=120 --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install failed"; }

for file in /usr/bin/qrtexport /usr/bin/qrtexport-batch /usr/bin/qrtexport-password \
            /usr/share/applications/qrtexport.desktop /usr/share/icons/hicolor/scalable/apps/qrtexport.svg \
            /usr/share/doc/qrtexport/README.md /usr/share/doc/qrtexport/copyright \
            /usr/share/doc/qrtexport/changelog.gz /usr/share/qrtexport/translations/qrtexport_en.qm; do
  [ -f "$file" ] || fail "$file is missing"
done
grep -qx 'Exec=qrtexport --desktop' /usr/share/applications/qrtexport.desktop || fail "desktop entry without its Exec line"

# The demo database and its settings, made by the build's demo maker; everything else runs from /usr/bin.
"$build/tools/make-demo-db" "$work" >/dev/null
"$build/tools/make-demo-db" --settings "$work"
version=$(cd "$work" && /usr/bin/qrtexport-batch --version)
echo "Package test: $version"
[[ "$version" == *"$(dpkg-deb -f "$deb" Version)"* ]] || fail "--version does not name the package's version"
orders=$(cd "$work" && /usr/bin/qrtexport-batch --list)
[ "$(printf '%s\n' "$orders" | wc -l)" -eq 30 ] || fail "--list printed $(printf '%s\n' "$orders" | wc -l) lines, not 30 orders"
printf '%s\n' "$orders" | grep -q $'^1\tV1001\t360$' || fail "--list lacks order 1 (V1001, 360 records)"
# The installed programs find their English catalogue.
english_help=$(/usr/bin/qrtexport-password --lang en --help)
[[ "$english_help" == "Usage: qrtexport-password"* ]] || fail "qrtexport-password --lang en --help is not English"

# A plain account exports from a working folder of its own, also where the engine's shared lock folder
# /tmp/firebird is firebird's (as after any use by root or a server); its runtime folder is in $work, so the
# engine's lock files of the account stay there.
if id nobody >/dev/null 2>&1 && getent group nogroup >/dev/null && command -v setpriv >/dev/null; then
  mkdir -p "$work/runtime"
  chmod 700 "$work/runtime"
  chmod 755 "$work"
  "${SUDO[@]}" chown -R nobody:nogroup "$work"
  (cd "$work" && "${SUDO[@]}" env XDG_RUNTIME_DIR="$work/runtime" \
      setpriv --reuid=nobody --regid=nogroup --clear-groups -- /usr/bin/qrtexport-batch -o plain.csv V1001) \
    >"$plain_log" 2>&1 || { cat "$plain_log" >&2; fail "qrtexport-batch as the account nobody failed"; }
  lines=$(wc -l < "$work/plain.csv")
  [ "$lines" -eq 361 ] || fail "the account nobody's export has $lines lines, not 361"
  shared=$(stat -c '%U:%G %a' /tmp/firebird 2>/dev/null || echo missing)
  echo "Package test: the account nobody exported V1001 (/tmp/firebird: $shared)"
else
  echo "Package test: no account nobody, group nogroup or setpriv here; the plain-account export is skipped"
fi

cleanup
trap - EXIT
[ "$(installed_packages)" == "$before" ] || fail "the installed packages differ from before the test"
echo "Package test: installed, qrtexport-batch ran from /usr/bin (also as a plain account), purged; the machine's packages are as before"
