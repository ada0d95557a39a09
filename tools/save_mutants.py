#!/usr/bin/python3
"""Removes each sync, check and clean-up step of the save path in turn
(the POSIX file service, files/*.cpp), rebuilds test_gridfile and runs it: every removal
must make a test fail. Run from the source folder with a configured `build`;
the file is put back afterwards. A step whose text no longer matches is
reported as such: update the table when the code moves.

usage: tools/save_mutants.py [STEP NAME ...]
(The Windows twin, files/file_service_win.cpp, is checked the same way by
hand under Wine: its flushes, the copy, the clean-ups.)
"""
import subprocess, sys, shutil
sources = ['files/posix_files.cpp', 'files/temporary_files.cpp', 'files/write_in_place.cpp',
           'files/atomic_replace.cpp', 'files/streams_and_descriptors.cpp', 'files/folders.cpp']
origs = {s: open(s).read() for s in sources}
M = [
 ("folder sync after the rename", "    return syncFolder(folder);\n}\n\n} // namespace\n\nStatus writeFileAtomically", "    return 0;\n}\n\n} // namespace\n\nStatus writeFileAtomically"),
 ("temporary file's fdatasync", "    if (sys.fdatasync(f.get()) != 0)\n        return fail(errno);\n    if (const int err = f.close())", "    if (const int err = f.close())"),
 ("check of the temporary file's fdatasync", "    if (sys.fdatasync(f.get()) != 0)\n        return fail(errno);\n    if (const int err = f.close())", "    (void)sys.fdatasync(f.get());\n    if (const int err = f.close())"),
 ("check of the temporary file's close", "    if (const int err = f.close())\n        return fail(err);", "    (void)f.close();"),
 ("check of the temporary file's write", "    if (const int err = writeAll(f.get(), bytes))\n        return fail(err);", "    (void)writeAll(f.get(), bytes);"),
 ("removal of the temporary file after a failure", "        (void)sys.unlink(temp.c_str());\n        return err;", "        return err;"),
 ("check of the rename", "    if (sys.rename(temp.c_str(), target.c_str()) != 0) {", "    if (sys.rename(temp.c_str(), target.c_str()) != 0 && false) {"),
 ("folder sync's error check", "    if (sys.fsync(d.get()) != 0 && errno != EINVAL && errno != ENOTSUP)\n        return errno;", "    (void)sys.fsync(d.get());"),
 ("fsync of a file written in place", "    if (err == 0 && sys.fsync(fd) != 0)\n        err = errno;\n    if (err == 0) {", "    if (err == 0) {"),
 ("truncate of a file written in place", "    if (err == 0 && sys.ftruncate(fd, newSize) != 0)\n        err = errno;", ""),
 ("room taken before writing in place", "        const int err = sys.posix_fallocate(fd, 0, newSize);", "        const int err = 0;"),
 ("old bytes written back after a failed write in place", "    if (previous && writeAll(fd, *previous) == 0 && sys.ftruncate(fd, oldSize) == 0 && sys.fsync(fd) == 0)\n        copy.drop();", "    (void)previous;"),
 ("copy of the old bytes kept", "        Result<KeptCopy> kept = keepCopy(target, *previous);", "        (void)&keepCopy;\n        Result<KeptCopy> kept = KeptCopy{};"),
 ("fdatasync of the copy", "    if (err == 0 && sys.fdatasync(f.get()) != 0)\n        err = errno;\n    if (const int closeErr", "    if (const int closeErr"),
 ("sync of the copy's folder", "    if (err == 0)\n        err = syncFolder(folder);", ""),
 ("sync of a folder made for copies", "    return syncFolder(parent);", "    return 0;"),
 ("removal of the copy after success", "    if (err == 0) {\n        copy.drop();\n        return Done{};", "    if (err == 0) {\n        return Done{};"),
 ("check of the copy's write", "    int err = writeAll(f.get(), oldBytes);", "    int err = 0; (void)writeAll(f.get(), oldBytes);"),
 ("removal of leftovers", "    removeLeftovers(folder, prefix);\n    std::string temp;\n    // A new file", "    (void)&removeLeftovers;\n    std::string temp;\n    // A new file"),
 ("removal of a stopped copy's leftovers", "    removeLeftovers(folder, prefix);\n    std::string temp;\n    Lock lock;", "    std::string temp;\n    Lock lock;"),
 ("check of the in-place descriptor's close", "        if (const int err = existing.close(); err != 0 && !failed(written))", "        if (const int err = existing.close(); err != 0 && false)"),
 ("permissions of a replaced file", "        if (sys.fchmod(f.get(), old->st_mode & 07777) != 0)\n            return fail(errno);", ""),
 ("lock on the temporary file", "        if (sys.flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {", "        if (false) {"),
 ("check that the locked temporary file is still under its name", "            continue;     // a clean-up holds it, and removes it\n        }\n", "            continue;     // a clean-up holds it, and removes it\n        }\n        return f;\n"),
 ("marker in the leftovers' names", "    return \".\" + cutName(name, room, keepEnd) + std::string(kTemporaryMarker);", "    return \".\" + cutName(name, room, keepEnd) + \".\";"),
 ("move aside without replacing", "to.c_str(), RENAME_NOREPLACE) == 0)", "to.c_str(), 0) == 0)"),
 ("second name made without replacing", "    if (sys.link(from.c_str(), to.c_str()) != 0)", "    if (sys.rename(from.c_str(), to.c_str()) != 0)"),
 ("check of listing a folder", "            if (errno != 0)\n                return failureFromErrno(errno, false);\n            return names;", "            return names;"),
 ("check of reading the old bytes", "    if (failed(read))\n        return failureOf(read);\n    const std::optional<std::string>& previous", "    if (failed(read))\n        read = std::optional<std::string>();\n    const std::optional<std::string>& previous"),
]
only = sys.argv[1:] 
results = []
try:
    for name, a, b in M:
        if only and name not in only: continue
        hits = [src for src, orig in origs.items() if orig.count(a) == 1]
        count = sum(orig.count(a) for orig in origs.values())
        if count != 1:
            results.append((name, "PATTERN NOT FOUND %d" % count)); continue
        src = hits[0]
        open(src, 'w').write(origs[src].replace(a, b))
        r = subprocess.run(['cmake', '--build', 'build', '-j6', '--target', 'test_gridfile'], capture_output=True, text=True)
        if r.returncode != 0:
            results.append((name, "BUILD FAILED " + r.stdout[-400:])); continue
        t = subprocess.run(['build/tests/test_gridfile', '--gtest_brief=1'], capture_output=True, text=True, timeout=600)
        failed = sorted(set(l.split()[3].rstrip(',') for l in t.stdout.splitlines() if l.startswith('[  FAILED  ]') and len(l.split())>3 and '.' in l.split()[3]))
        results.append((name, ("caught by " + ", ".join(failed)) if t.returncode != 0 else "NOT CAUGHT"))
        print(results[-1], flush=True)
        open(src, 'w').write(origs[src])
finally:
    for src, orig in origs.items():
        if open(src).read() != orig:
            open(src, 'w').write(orig)
for n, r in results:
    print(f"{n}: {r}")
