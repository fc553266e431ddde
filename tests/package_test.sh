#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it without installing it: its control data and
# scripts, its files and their owners and modes, lintian, the menu entry and the AppStream data; then runs
# its data script on a scratch folder through a first install, a reinstall and two upgrades.
#   package_test.sh BUILD_DIR
set -euo pipefail
BUILD=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { # description command...
    local what=$1
    shift
    "$@" || fail "$what"
}

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || {
    cat "$WORK/cpack.log"
    exit 1
}
DEB=$(ls "$WORK"/out/uchebnik_*_amd64.deb)
echo "package: $(basename "$DEB")"

# --- control data
dpkg-deb --info "$DEB" >"$WORK/info"
field() { dpkg-deb --field "$DEB" "$1"; }
check "package name" test "$(field Package)" = uchebnik
check "architecture" test "$(field Architecture)" = amd64
depends=$(field Depends)
echo "Depends: $depends"
for need in libqt6core6 libqt6widgets6 libqt6webenginewidgets6 libqt6sql6 libsodium23 libc6 \
    libqt6sql6-sqlite libqt6sql6-psql libpq5 libqt6webenginecore6-bin fonts-liberation2 fonts-dejavu-core adduser; do
    [[ ", $depends," == *", $need"[\ ,]* ]] || fail "Depends lacks $need"
done
for script in postinst postrm; do
    grep -Eq "^ +[0-9]+ bytes, +[0-9]+ lines +\* +$script +#!/bin/sh" "$WORK/info" ||
        fail "$script missing or not executable"
done
dpkg-deb --control "$DEB" "$WORK/control"
for script in postinst postrm; do
    check "$script: sh syntax" sh -n "$WORK/control/$script"
done
check "md5sums" test -s "$WORK/control/md5sums"

# --- files: what is shipped, by whom it is owned, and what is not shipped
dpkg-deb --contents "$DEB" >"$WORK/contents"
has() { grep -Eq -- "$1" "$WORK/contents" || fail "no entry matching: $1"; }
has '^-rwxr-xr-x root/root .* \./opt/uchebnik/uchebnik$'
has '^-rwxr-xr-x root/root .* \./opt/uchebnik/uchebnik-teacher-password$'
has '^-rwxr-xr-x root/root .* \./opt/uchebnik/uchebnik-bank$'
has '^-rwxr-xr-x root/root .* \./opt/uchebnik/uchebnik-results$'
has '^-rwxr-xr-x root/root .* \./opt/uchebnik/uchebnik-server$'
has '^-rw-r--r-- root/root .* \./opt/uchebnik/search\.db$'
has '^lrwxrwxrwx root/root .* \./usr/bin/uchebnik -> /opt/uchebnik/uchebnik$'
has '^-rw-r--r-- root/root .* \./opt/uchebnik/html/index\.htm$'
has '^-rw-r--r-- root/root .* \./opt/uchebnik/html/manual/install\.htm$'
has '^-rwxr-xr-x root/root .* \./usr/lib/uchebnik/uchebnik-makedb$'
has '^-rwxr-xr-x root/root .* \./usr/lib/uchebnik/uchebnik-data$'
has '^-rw-r--r-- root/root .* \./usr/share/uchebnik/db1\.mdb$'
has '^-rw-r--r-- root/root .* \./usr/share/uchebnik/User\.mdb$'
has '\./usr/share/applications/ru\.uchebnik\.Uchebnik\.desktop$'
has '\./usr/share/metainfo/ru\.uchebnik\.Uchebnik\.metainfo\.xml$'
for size in 48 128 256; do has "\./usr/share/icons/hicolor/${size}x${size}/apps/uchebnik\.png$"; done
has '\./usr/share/doc/uchebnik/copyright$'
has '\./usr/share/man/man1/uchebnik\.1\.gz$'
# dpkg must own none of the data: it would replace them on upgrade and delete them on removal.
if grep -E '\./opt/uchebnik/(User\.mdb|db1\.mdb|uchebnik\.ini)' "$WORK/contents"; then
    fail "the package ships a data file of the program folder"
fi
if awk '$2 != "root/root"' "$WORK/contents" | grep .; then fail "an entry not owned by root"; fi
if awk '$1 !~ /^l/ && substr($1, 9, 1) == "w"' "$WORK/contents" | grep .; then
    fail "an entry writable by everyone"
fi

# --- the extracted tree: icons, menu entry, AppStream data, binaries
ROOTFS="$WORK/root"
dpkg-deb -x "$DEB" "$ROOTFS"
for size in 48 128 256; do
    got=$(identify -format '%wx%h' "$ROOTFS/usr/share/icons/hicolor/${size}x${size}/apps/uchebnik.png")
    check "icon $size is ${size}x${size}, got $got" test "$got" = "${size}x${size}"
done
check "desktop-file-validate" desktop-file-validate "$ROOTFS/usr/share/applications/ru.uchebnik.Uchebnik.desktop"
grep -qx 'Name=Электронный учебник' "$ROOTFS/usr/share/applications/ru.uchebnik.Uchebnik.desktop" ||
    fail "menu entry name"
grep -qx 'Categories=Education;.*' "$ROOTFS/usr/share/applications/ru.uchebnik.Uchebnik.desktop" ||
    fail "menu entry category"
echo "--- appstreamcli validate"
check "appstreamcli validate" appstreamcli validate --no-net "$ROOTFS/usr/share/metainfo/ru.uchebnik.Uchebnik.metainfo.xml"
if file "$ROOTFS/opt/uchebnik/uchebnik" | grep -q 'not stripped'; then fail "the program is not stripped"; fi

# The program finds its folder through its real path, so the link in /usr/bin reaches the right files.
mkdir "$WORK/bin"
ln -s "$ROOTFS/opt/uchebnik/uchebnik-teacher-password" "$WORK/bin/uchebnik-teacher-password"
said=$("$WORK/bin/uchebnik-teacher-password" </dev/null 2>&1 | head -n 1 || true)
check "the command behind a link uses its real folder, said: $said" \
    test "$said" = "Файл настроек: $ROOTFS/opt/uchebnik/uchebnik.ini"

echo "--- lintian"
lintian --fail-on error --display-level '>=info' "$DEB" | tee "$WORK/lintian" ||
    fail "lintian reports an error"

# --- the data script, as the install script runs it (it changes owners, so it needs root)
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the data script is not run"
    [ "$failures" -eq 0 ] || exit 1
    exit 77
fi
DATA="$ROOTFS/usr/lib/uchebnik/uchebnik-data"
SHIPPED="$ROOTFS/usr/share/uchebnik"
F="$WORK/folder"
STATE="$WORK/state"
GROUP=$(id -gn)
mkdir "$F"
chmod 3775 "$F"
sha() { sha256sum <"$1" | cut -d' ' -f1; }
mode() { stat -c '%U:%G %a' "$1"; }
q() { sqlite3 "$1" "$2"; }
data() { "$DATA" "$F" "$GROUP" "$1" "$STATE" >"$WORK/data.log" 2>&1 || { cat "$WORK/data.log"; fail "data script"; }; }

# First install; a planted link where User.mdb belongs must not lead the copy elsewhere.
ln -s "$WORK/victim" "$F/User.mdb"
data "$SHIPPED"
check "no write through a planted link" test ! -e "$WORK/victim"
check "User.mdb owner and mode: $(mode "$F/User.mdb")" test "$(mode "$F/User.mdb")" = "root:$GROUP 660"
check "User.mdb is a regular file" test -f "$F/User.mdb" -a ! -L "$F/User.mdb"
check "User.mdb has no account" test "$(q "$F/User.mdb" 'select count(*) from users')" = 0
check "User.mdb keeps a write-ahead log" test "$(q "$F/User.mdb" 'pragma journal_mode')" = wal
check "uchebnik.ini owner and mode: $(mode "$F/uchebnik.ini")" test "$(mode "$F/uchebnik.ini")" = "root:$GROUP 640"
grep -qx 'TeacherLogin=tulpe' "$F/uchebnik.ini" || fail "teacher login"
grep -q '^TeacherPassword="\?\$argon2id\$' "$F/uchebnik.ini" || fail "teacher password is not a hash"
grep -q 'tulpe"\?$' <(grep TeacherPassword "$F/uchebnik.ini") && fail "teacher password in the clear"
check "db1.mdb is the shipped bank" test "$(sha "$F/db1.mdb")" = "$(sha "$SHIPPED/db1.mdb")"
check "db1.mdb owner and mode" test "$(mode "$F/db1.mdb")" = "root:root 644"
check "empty journal beside the bank" test "$(stat -c '%U %a %s' "$F/db1.mdb-journal")" = "root 644 0"
check "nothing left behind" test -z "$(find "$F" -name '.uchebnik-data.*')"

# Results and a new teacher password, then a reinstall: neither is touched.
q "$F/User.mdb" "insert into users(fam, spec, kurs, log, pass) values('Иванов', 'Ф', '1', 'ivanov', 'x')"
sed -i 's/^TeacherLogin=.*/TeacherLogin=teacher/' "$F/uchebnik.ini"
users=$(sha "$F/User.mdb") settings=$(sha "$F/uchebnik.ini")
data "$SHIPPED"
check "reinstall keeps User.mdb" test "$(sha "$F/User.mdb")" = "$users"
check "reinstall keeps uchebnik.ini" test "$(sha "$F/uchebnik.ini")" = "$settings"

# Upgrades: a bank nobody changed becomes the new version's; a bank the teacher changed stays.
newbank() { # folder of a new version's shipped files
    mkdir -p "$1"
    cp "$SHIPPED/User.mdb" "$SHIPPED/db1.mdb" "$1/"
    q "$1/db1.mdb" "insert into test(vopros, var, otvet) values('$(basename "$1")', 'a', 'a')"
}
newbank "$WORK/v2"
data "$WORK/v2"
check "an unchanged bank is upgraded" test "$(sha "$F/db1.mdb")" = "$(sha "$WORK/v2/db1.mdb")"
q "$F/db1.mdb" "delete from test where rowid = 1"
teachers=$(sha "$F/db1.mdb")
newbank "$WORK/v3"
data "$WORK/v3"
check "a teacher's bank is kept" test "$(sha "$F/db1.mdb")" = "$teachers"
grep -q 'changed on this computer and is kept' "$WORK/data.log" || fail "no word that the bank is kept"
check "upgrades keep User.mdb" test "$(sha "$F/User.mdb")" = "$users"

# Files a member of the group may have put in the folder are not trusted.
chown nobody "$F/uchebnik.ini"
printf 'hot journal' >"$F/db1.mdb-journal"
data "$WORK/v3"
check "settings not made by root are set aside" test "$(stat -c %U "$F/uchebnik.ini")" = root
check "set aside, not lost" test -n "$(find "$F" -name 'uchebnik.ini.untrusted-*')"
check "a planted journal beside the bank is emptied" test ! -s "$F/db1.mdb-journal"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
