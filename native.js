'use strict';
// Finds and loads the native addon of the package in `dir`: a local build first (build/, and build-win/ on
// Windows: `npm run build`, or the source build of `npm install` where no prebuilt binary fits), then the
// prebuilt binary of this platform in prebuilds/<platform>-<arch>/ (prebuilds/linux-<arch>-musl/ on musl).
// The first that loads wins; when none does, one error says what was tried and how to build from source.
const fs = require('node:fs');
const path = require('node:path');

const ADDON = 'pavona_addon.node';

// glibc or musl, from the dynamic loader that Node.js names in its ELF program headers (its path sits near the
// start of the file); failing that, from the process report, which names a glibc version only on glibc.
function linuxLibc() {
  try {
    const head = Buffer.alloc(4096);
    const fd = fs.openSync(process.execPath, 'r');
    try {
      fs.readSync(fd, head, 0, head.length, 0);
    } finally {
      fs.closeSync(fd);
    }
    const text = head.toString('latin1');
    if (text.includes('/ld-musl-')) return 'musl';
    if (text.includes('/ld-linux')) return 'glibc';
    return process.report.getReport().header.glibcVersionRuntime ? 'glibc' : 'musl';
  } catch {
    return 'glibc';
  }
}

// The prebuilds/ folder name of this platform, and its libc on Linux.
function platformTarget() {
  const libc = process.platform === 'linux' ? linuxLibc() : undefined;
  return { libc, target: `${process.platform}-${process.arch}${libc === 'musl' ? '-musl' : ''}` };
}

function prebuildPath(dir, target) {
  return path.join(dir, 'prebuilds', target, ADDON);
}

function shippedTargets(dir) {
  let names;
  try {
    names = fs.readdirSync(path.join(dir, 'prebuilds'));
  } catch {
    return [];
  }
  return names.filter((name) => fs.existsSync(prebuildPath(dir, name))).sort();
}

function loadAddon(dir) {
  const { libc, target } = platformTarget();
  const candidates = [];
  if (process.platform === 'win32') candidates.push(path.join(dir, 'build-win', ADDON));
  candidates.push(path.join(dir, 'build', ADDON), prebuildPath(dir, target));
  const tried = [];
  for (const file of candidates) {
    if (!fs.existsSync(file)) {
      tried.push(`${file}: not found`);
      continue;
    }
    try {
      return require(file);
    } catch (error) {
      tried.push(`${file}: ${String(error?.message ?? error).split('\n')[0]}`);
    }
  }
  const shipped = shippedTargets(dir);
  throw new Error(
    [
      `pavona_layout: no native addon loads on ${process.platform}-${process.arch}${libc ? ` (${libc})` : ''} ` +
        `with Node.js ${process.version}. Tried:`,
      ...tried.map((line) => `  ${line}`),
      `Prebuilt binaries ship for: ${shipped.length > 0 ? shipped.join(', ') : 'none in this copy of the package'}.`,
      'Build it from source with `npm rebuild pavona_layout` (needs cmake 3.20 or newer, make and a C++20 ' +
        'compiler: g++ 10 or clang 14 or newer).',
    ].join('\n'),
  );
}

module.exports = { loadAddon, platformTarget, prebuildPath };
