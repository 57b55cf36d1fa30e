#!/usr/bin/env python3
"""Runs the tests of a GoogleTest executable that match a filter, each in a process of its own,
up to JOBS of them at a time, as one CTest test.

For tests that mostly wait (on a sound server playing in real time, on a child process, on a
debounce): run one after the other they would hold a CTest slot while the machine idles, so the
tests of a suite run side by side instead. Each process's output is printed whole as it ends,
in the order they end; a test that fails is named again at the end. The run fails when any test
fails or a process ends without GoogleTest's summary (a crash). The last lines are GoogleTest's
summary of the whole set, so a set whose tests all skipped reads as one that skipped.

    MireloSideBySide.py JOBS EXECUTABLE ARGUMENTS...   (ARGUMENTS hold --gtest_filter=...)
"""
import ctypes
import os
import re
import signal
import subprocess
import sys
import threading

PR_SET_PDEATHSIG = 1


def end_with_parent():
    # In the child before its exec: a runner killed outright (a CTest timeout) takes its tests
    # with it instead of leaving them running.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def listed_tests(executable, arguments):
    listing = subprocess.run([executable, "--gtest_list_tests"] + arguments, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, errors="replace", timeout=120)
    if listing.returncode != 0:
        sys.stdout.write(listing.stdout)
        raise SystemExit(f"Could not list the tests of {executable} ({listing.returncode})")
    names = []
    suite = None
    for line in listing.stdout.splitlines():
        # A suite's line starts at the margin and ends with a full stop, before any "  # TypeParam"
        # comment; its tests follow indented, each before any "  # GetParam()" comment.
        if not line.startswith(" "):
            match = re.match(r"^([^ #][^ ]*)\.( .*)?$", line)
            suite = match.group(1) if match else None
        elif suite:
            names.append(suite + "." + line.strip().split("  #")[0].strip())
    return names


def main():
    jobs = max(1, int(sys.argv[1]))
    executable = sys.argv[2]
    arguments = sys.argv[3:]
    others = [argument for argument in arguments if not argument.startswith("--gtest_filter=")]
    names = listed_tests(executable, arguments)
    if not names:
        raise SystemExit(f"{executable} {' '.join(arguments)} lists no test")

    lock = threading.Lock()
    running = set()
    passed, skipped, failed = [], [], []
    pending = list(names)
    stopping = threading.Event()

    def run_one(name):
        process = subprocess.Popen([executable, "--gtest_filter=" + name] + others, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, preexec_fn=end_with_parent)
        with lock:
            running.add(process)
        output = process.stdout.read().decode(errors="replace")
        status = process.wait()
        with lock:
            running.discard(process)
            sys.stdout.write(output)
            if not output.endswith("\n"):
                sys.stdout.write("\n")
            sys.stdout.flush()
            summary = output[output.rfind("[==========]"):] if "[==========]" in output else ""
            if status == 0 and re.search(r"^\[  SKIPPED \] 1 test, listed below:", summary, re.M):
                skipped.append(name)
            elif status == 0 and "[  PASSED  ] 1 test." in summary:
                passed.append(name)
            else:
                failed.append(f"{name} (exit status {status})" if status != 1 else name)

    def worker():
        while not stopping.is_set():
            with lock:
                if not pending:
                    return
                name = pending.pop(0)
            run_one(name)

    def stop(number, frame):
        stopping.set()
        with lock:
            for process in running:
                process.send_signal(number)
        raise SystemExit(128 + number)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    workers = [threading.Thread(target=worker, daemon=True) for _ in range(min(jobs, len(names)))]
    for thread in workers:
        thread.start()
    for thread in workers:
        while thread.is_alive():
            thread.join(0.5)

    print(f"[==========] {len(names)} tests ran side by side, {jobs} at a time.")
    print(f"[  PASSED  ] {len(passed)} tests.")
    if skipped:
        print(f"[  SKIPPED ] {len(skipped)} tests, listed below:")
        for name in skipped:
            print(f"[  SKIPPED ] {name}")
    if failed:
        print(f"[  FAILED  ] {len(failed)} tests, listed below:")
        for name in failed:
            print(f"[  FAILED  ] {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
