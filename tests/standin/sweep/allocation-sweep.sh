#!/usr/bin/env bash
# Runs a script with qzrun once for each allocation that the run makes after main, failing that one allocation alone
# (FailOneAllocation.cpp). Each run must end as the plain run does, or with what it printed so far, which may be all,
# and then exactly one report of the want of memory:
#
#   status 1  one compile error 5, before anything was printed
#   status 2  an OutOfMemoryException that left the script
#   status 3  qzrun: out of memory
#   status 5  the host's own message, where the host found no memory for what it hands over
#
# No assertion report, no std::terminate, no signal, no other error, and no run that stops early and says nothing.
#
#   allocation-sweep.sh QZRUN SHIM SCRIPT [QZRUN OPTION...]
set -uo pipefail

qzrun=$1 shim=$2 script=$3
shift 3
if [[ ! -e /lib/ld-linux.so.2 ]]; then
    echo "skipped: the emulator would count its own allocations"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=$("$qzrun" "$@" "$script" </dev/null 2>"$work/errors")
status=$?
if ((status != 0)) || [[ -s $work/errors ]]; then
    echo "the plain run ends with status $status" >&2
    cat "$work/errors" >&2
    exit 1
fi

# The endings for want of memory, by exit status, as patterns of one line.
declare -A endings=(
    [1]="$script:[0-9]*: error 5: *"
    [2]="$script: unhandled OutOfMemoryException"
    [3]="qzrun: out of memory"
    [5]="host: out of memory*"
)

# Whether the lines of the first text begin the second.
begins() { [[ -z $1 || $2$'\n' == "$1"$'\n'* ]]; }

faults=0
allocation=0
while :; do
    ((++allocation))
    rm -f "$work/failed"
    output=$(FAIL_ALLOCATION=$allocation FAIL_ALLOCATION_NOTE="$work/failed" LD_PRELOAD=$shim \
        "$qzrun" "$@" "$script" </dev/null 2>"$work/errors")
    status=$?
    [[ -e $work/failed ]] || break

    errors=$(<"$work/errors")
    fits=false
    if ((status == 0)); then
        [[ $output == "$expected" && -z $errors ]] && fits=true
    elif [[ -n ${endings[$status]:-} ]] && begins "$output" "$expected"; then
        # One line of errors, and a compile error before anything ran.
        [[ $errors != *$'\n'* && $errors == ${endings[$status]} ]] && fits=true
        ((status == 1)) && [[ -n $output ]] && fits=false
    fi
    if [[ $fits == false ]]; then
        ((++faults))
        if ((faults <= 10)); then
            printf 'with allocation %d failed: exit status %d\n--- output\n%s\n--- errors\n%s\n' \
                "$allocation" "$status" "$output" "$errors" >&2
        fi
    fi
done

if ((status != 0)) || [[ $output != "$expected" ]]; then
    printf 'a run of fewer than %d allocations ended with status %d, having printed\n%s\n' \
        "$allocation" "$status" "$output" >&2
    ((++faults))
fi
if ((allocation < 100)); then
    echo "only $allocation allocations: the shim did not count them" >&2
    ((++faults))
fi
echo "$allocation allocations, $faults runs that ended otherwise"
((faults == 0))
