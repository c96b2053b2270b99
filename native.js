'use strict';
// Finds and loads the addon of the package in `dir`. The native addon first: a local build (build/, and
// build-win/ on Windows: `npm run build`, or `npx pavona-layout-build` in a project), then a local Debug build
// (build-debug/: `npm run build:debug`), then the prebuilt binary of this platform in
// prebuilds/<platform>-<arch>/ (prebuilds/linux-<arch>-musl/ on musl). The first that loads wins; when none
// does, the WebAssembly build (wasm.js), which runs everywhere. PAVONA_LAYOUT_BACKEND=native or =wasm takes
// that one kind only; any other value is refused. When nothing loads, one error says what was tried and how
// to build from source.
const fs = require('node:fs');
const path = require('node:path');

const ADDON = 'pavona_addon.node';
const WASM = 'pavona_addon.wasm';
const BACKENDS = ['native', 'wasm'];
const BACKEND_VARIABLE = 'PAVONA_LAYOUT_BACKEND';
const BUILD_COMMAND =
  'Build it from source with `npx pavona-layout-build` in your project (needs cmake 3.20 or newer, make and a ' +
  'C++20 compiler: g++ 10 or clang 14 or newer).';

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

// The WebAssembly builds of the package, in the order they are tried: a local one (npm run build:wasm), then
// the one that ships.
function wasmPaths(dir) {
  return [path.join(dir, 'build-wasm', WASM), path.join(dir, 'prebuilds', 'wasm32-wasi', WASM)];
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

// The kind that PAVONA_LAYOUT_BACKEND asks for, or undefined when it is unset or empty.
function requestedBackend() {
  const value = process.env[BACKEND_VARIABLE];
  if (value === undefined || value === '') return undefined;
  if (!BACKENDS.includes(value)) {
    throw new Error(`pavona_layout: ${BACKEND_VARIABLE} is ${JSON.stringify(value)}; it may be native or wasm.`);
  }
  return value;
}

const firstLine = (error) => String(error?.message ?? error).split('\n')[0];

function loadNative(dir, tried) {
  const { target } = platformTarget();
  const candidates = [];
  if (process.platform === 'win32') candidates.push(path.join(dir, 'build-win', ADDON));
  candidates.push(path.join(dir, 'build', ADDON), path.join(dir, 'build-debug', ADDON), prebuildPath(dir, target));
  for (const file of candidates) {
    if (!fs.existsSync(file)) {
      tried.push(`${file}: not found`);
      continue;
    }
    try {
      return require(file);
    } catch (error) {
      tried.push(`${file}: ${firstLine(error)}`);
    }
  }
  return undefined;
}

// The WebAssembly build's module object, one per JavaScript realm: trees of two instances are strangers to
// each other, so every path to it in a process (index.js, wasm.js) shares this one.
let wasmModule;
function loadWasm(dir, tried = []) {
  if (wasmModule !== undefined) return wasmModule.exports;
  for (const file of wasmPaths(dir)) {
    let bytes;
    try {
      bytes = fs.readFileSync(file);
    } catch {
      tried.push(`${file}: not found`);
      continue;
    }
    try {
      const { instantiate } = require('./lib/wasm/instance.js');
      wasmModule = { file, exports: instantiate(bytes, file) };
      return wasmModule.exports;
    } catch (error) {
      tried.push(`${file}: ${firstLine(error)}`);
    }
  }
  return undefined;
}

function noAddon(dir, tried, backend) {
  const { libc } = platformTarget();
  const shipped = shippedTargets(dir);
  const what = backend === 'wasm' ? 'no WebAssembly build' : backend === 'native' ? 'no native addon' : 'no addon';
  const forced = backend === undefined ? '' : ` (${BACKEND_VARIABLE}=${backend})`;
  return new Error(
    [
      `pavona_layout: ${what} loads on ${process.platform}-${process.arch}${libc ? ` (${libc})` : ''} ` +
        `with Node.js ${process.version}${forced}. Tried:`,
      ...tried.map((line) => `  ${line}`),
      `Prebuilt binaries ship for: ${shipped.length > 0 ? shipped.join(', ') : 'none in this copy of the package'}.`,
      BUILD_COMMAND,
    ].join('\n'),
  );
}

// The module object of the addon that loads ({ LayoutTree }) and which kind it is: 'native' or 'wasm'.
function loadAddon(dir) {
  const backend = requestedBackend();
  const tried = [];
  if (backend !== 'wasm') {
    const native = loadNative(dir, tried);
    if (native !== undefined) return { addon: native, backend: 'native' };
  }
  if (backend !== 'native') {
    const wasm = loadWasm(dir, tried);
    if (wasm !== undefined) return { addon: wasm, backend: 'wasm' };
  }
  throw noAddon(dir, tried, backend);
}

// The WebAssembly build's module object, or one error saying what was tried.
function requireWasm(dir) {
  const tried = [];
  const wasm = loadWasm(dir, tried);
  if (wasm === undefined) throw noAddon(dir, tried, 'wasm');
  return wasm;
}

// The file of the WebAssembly build in use, or undefined when none was loaded.
const loadedWasmFile = () => wasmModule?.file;

module.exports = { loadAddon, requireWasm, loadedWasmFile, platformTarget, prebuildPath, wasmPaths };
