#!/usr/bin/env bash
# scripts/install-deps.sh installs only the missing packages: as root
# directly; as another user through sudo, saying that it may ask for a
# password; and on a system without sudo it installs nothing, names the
# packages and the command that installs them as root, and fails. It runs
# the real script on a PATH of its own, with stand-ins for dpkg (on which
# only the packages named by INSTALLED are installed), id (whose user is
# USER_ID), apt-get and sudo, which record their calls.
#
#     install_deps_without_sudo.sh REPOSITORY SCRATCH_FOLDER
set -euo pipefail

repository=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/sudo"
for tool in bash env cat; do
    ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done
cat >"$scratch/bin/dpkg" <<'FAKE'
#!/bin/sh
case " $INSTALLED " in *" $2 "*) exit 0 ;; esac
exit 1
FAKE
cat >"$scratch/bin/id" <<'FAKE'
#!/bin/sh
echo "$USER_ID"
FAKE
cat >"$scratch/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "${SUDO-}apt-get $* (DEBIAN_FRONTEND=${DEBIAN_FRONTEND-})" >>"$CALLS"
FAKE
cat >"$scratch/sudo/sudo" <<'FAKE'
#!/bin/sh
SUDO="sudo " exec "$@"
FAKE
chmod +x "$scratch/bin/"* "$scratch/sudo/sudo"
export CALLS=$scratch/calls
unset DEBIAN_FRONTEND
missing="g++ make binutils zlib1g-dev"

status=0
# expect USER_ID PATH INSTALLED STATUS SAID CALLS: runs install-deps.sh run
# and checks its exit status, its output and the calls of apt-get.
expect() {
    local user=$1 path=$2 installed=$3 code=$4 said=$5 calls=$6
    local output got=0
    : >"$CALLS"
    output=$(USER_ID=$user PATH=$path INSTALLED=$installed "$repository/scripts/install-deps.sh" run 2>&1) ||
        got=$?
    local case="user $user, PATH $path, installed: $installed"
    [ "$got" -eq "$code" ] || { echo "$case: status $got, not $code" >&2; status=1; }
    [ "$output" = "$said" ] || { echo "$case: said \"$output\", not \"$said\"" >&2; status=1; }
    [ "$(cat "$CALLS")" = "$calls" ] || { echo "$case: apt-get calls \"$(cat "$CALLS")\", not \"$calls\"" >&2; status=1; }
}

plain=$scratch/bin
with_sudo=$scratch/sudo:$scratch/bin
expect 1000 "$plain" cmake 1 \
    "install-deps.sh: missing packages: $missing; there is no sudo here, so install them as root: apt-get update && apt-get install -y $missing" \
    ""
expect 1000 "$with_sudo" cmake 0 "Installing $missing with sudo, which may ask for your password" \
    "sudo apt-get update -qq (DEBIAN_FRONTEND=)
sudo apt-get install -y -qq $missing (DEBIAN_FRONTEND=noninteractive)"
expect 0 "$plain" cmake 0 "Installing $missing" \
    "apt-get update -qq (DEBIAN_FRONTEND=)
apt-get install -y -qq $missing (DEBIAN_FRONTEND=noninteractive)"
expect 1000 "$plain" "cmake $missing" 0 "" ""
exit $status
