# Sourced by the scripts that plant faults in a copy of the project and run
# one of its checks on it.
#
#     expect_faults_named CHECK OUTPUT EXPECTED...
#
# Run where the check has failed, as it must: fails unless OUTPUT names
# every EXPECTED text, showing OUTPUT then.
expect_faults_named() {
    local check=$1 output=$2 status=0
    shift 2
    for expected in "$@"; do
        if ! grep -qF -- "$expected" <<<"$output"; then
            echo "missing from the $check's output: $expected" >&2
            status=1
        fi
    done
    [ $status -eq 0 ] || echo "$output" >&2
    return $status
}
