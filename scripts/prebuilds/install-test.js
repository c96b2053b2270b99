#!/usr/bin/env node
// Packs the package (with prebuilds/) and installs the tarball into empty projects, as a user without build tools
// would: the PATH holds node, npm and sh only (no cc, c++, g++, cmake or make). In each project the package is
// required from CommonJS and imported from an ES module (the default export is the object require gives) and
// lays out a tree, with the same boxes as the checkout. The package has no install script, so npm prints no
// warning about one and every way of installing works alike: on Node.js 22, 24 and 26, with npm as it is, with
// --ignore-scripts and with --strict-allow-scripts, and with pnpm (npm's pnpm package) as it comes. Then the
// same tarball without its native binaries (what a macOS or an Alpine user gets): the WebAssembly build.
// Usage: node scripts/prebuilds/install-test.js (after npm run prebuilds)
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { cacheDir } = require('./cache.js');
const { nodes } = require('./nodes.js');

const root = path.resolve(__dirname, '..', '..');
const MAX_TARBALL_BYTES = 2 * 1024 * 1024;
const BUILD_TOOLS = ['cc', 'c++', 'g++', 'gcc', 'clang', 'clang++', 'cmake', 'make', 'ninja'];
const PNPM_VERSION = '10';

function fail(message) {
  console.error(`install-test: ${message}`);
  process.exit(1);
}

function run(command, args, options) {
  const result = spawnSync(command, args, { encoding: 'utf8', ...options });
  if (result.error || result.status !== 0) {
    fail(`${command} ${args.join(' ')} failed:\n${result.error?.message ?? ''}${result.stdout}${result.stderr}`);
  }
  return result;
}

function which(name) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const file = path.join(dir, name);
    if (dir && fs.existsSync(file)) return file;
  }
  return fail(`${name} is not on the PATH`);
}

// The same layout as the checkout's own build gives (see below), printed as JSON, then the backend.
const layoutOf = (name) => `
const { LayoutTree, toSVG, backend } = require('${name}');
if (typeof toSVG !== 'function') throw new Error('no toSVG');
const tree = new LayoutTree();
const root = tree.createNode({ flexDirection: 'column', padding: { top: 4, right: 4, bottom: 4, left: 4 } });
const leaf = tree.createNode({});
tree.setTextDimensions(leaf, 50, 10);
tree.insertChild(root, leaf, 0);
tree.computeLayout(root, 200);
console.log(JSON.stringify([tree.getLayout(root), tree.getLayout(leaf)]));
console.log(backend);
`;
const CHECK_ESM = `
import pkg, { LayoutTree, backend } from 'pavona_layout';
import wasm from 'pavona_layout/wasm';
import { createRequire } from 'node:module';
const cjs = createRequire(import.meta.url)('pavona_layout');
if (pkg !== cjs || LayoutTree !== cjs.LayoutTree) throw new Error('the ES module entry differs from require');
const tree = new LayoutTree();
const id = tree.createNode({ width: { value: 30, unit: 'px' } });
tree.computeLayout(id, 100);
const other = new wasm.LayoutTree();
other.computeLayout(other.createNode({ width: { value: 30, unit: 'px' } }), 100);
console.log('esm: ' + backend + ', a box ' + tree.getLayout(id).width + ' wide, and ' + other.getLayout(0).width + ' with pavona_layout/wasm');
`;

const env0 = { ...process.env, PAVONA_LAYOUT_BACKEND: '' };
const expected = run(process.execPath, ['-e', layoutOf(root.replace(/\\/g, '/'))], { env: env0 }).stdout.split('\n')[0];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-install-'));

// The tarball without prebuilds/<platform>-<arch>/: unpacked, thinned and packed again.
function withoutNativeBinaries(tarball) {
  const dir = path.join(work, 'thin');
  fs.mkdirSync(dir);
  run('tar', ['-xzf', tarball, '-C', dir]);
  const prebuilds = path.join(dir, 'package', 'prebuilds');
  for (const name of fs.readdirSync(prebuilds)) {
    if (name !== 'wasm32-wasi') fs.rmSync(path.join(prebuilds, name), { recursive: true });
  }
  const packed = JSON.parse(run('npm', ['pack', '--json', '--ignore-scripts', '--pack-destination', dir], { cwd: path.join(dir, 'package') }).stdout);
  return path.join(dir, packed[0].filename);
}

// pnpm from npm, fetched once into the cache folder: its bin/pnpm.cjs runs with the node on the PATH.
function pnpm() {
  const dir = path.join(cacheDir, `pnpm-${PNPM_VERSION}`);
  const cli = path.join(dir, 'bin', 'pnpm.cjs');
  if (fs.existsSync(cli)) return cli;
  fs.mkdirSync(cacheDir, { recursive: true });
  const fetched = fs.mkdtempSync(path.join(cacheDir, 'fetch-'));
  try {
    const pack = run('npm', ['pack', `pnpm@${PNPM_VERSION}`, '--silent', '--pack-destination', fetched]);
    run('tar', ['-xzf', path.join(fetched, pack.stdout.trim().split('\n').pop()), '-C', fetched]);
    fs.rmSync(dir, { recursive: true, force: true });
    fs.renameSync(path.join(fetched, 'package'), dir);
  } finally {
    fs.rmSync(fetched, { recursive: true, force: true });
  }
  return cli;
}

// A folder for the PATH with node (the given binary), npm, pnpm and sh, and nothing else.
function bareBin(name, nodeBinary) {
  const bin = path.join(work, `bin-${name}`);
  fs.mkdirSync(bin);
  fs.symlinkSync(nodeBinary, path.join(bin, 'node'));
  fs.symlinkSync(fs.realpathSync(which('npm')), path.join(bin, 'npm'));
  fs.symlinkSync(fs.realpathSync(which('sh')), path.join(bin, 'sh'));
  fs.writeFileSync(path.join(bin, 'pnpm'), `#!/bin/sh\nexec node ${JSON.stringify(pnpm())} "$@"\n`, { mode: 0o755 });
  return bin;
}

function install(label, { bin, tarball, command, backend }) {
  const project = path.join(work, label.replace(/[^a-z0-9]+/gi, '-'));
  fs.mkdirSync(project);
  fs.writeFileSync(path.join(project, 'package.json'), '{ "name": "probe", "private": true }\n');
  const env = { ...env0, PATH: bin, npm_config_update_notifier: 'false', XDG_DATA_HOME: path.join(work, 'data') };
  delete env.CXX;
  delete env.CC;
  delete env.npm_config_store_dir;
  const reachable = BUILD_TOOLS.filter((tool) => spawnSync(tool, ['--version'], { env, stdio: 'ignore' }).status === 0);
  if (reachable.length > 0) fail(`the bare PATH still reaches ${reachable.join(', ')}`);
  const [tool, ...args] = command;
  const installed = run(tool, [...args, tarball], { cwd: project, env });
  const said = `${installed.stdout}${installed.stderr}`;
  if (/install.scripts?|allowScripts|lifecycle/i.test(said)) fail(`${label}: the install spoke of install scripts:\n${said}`);
  const [boxes, loaded] = run('node', ['-e', layoutOf('pavona_layout')], { cwd: project, env }).stdout.trim().split('\n');
  if (boxes !== expected) fail(`${label}: the installed package lays out ${boxes}, the checkout ${expected}`);
  if (loaded !== backend) fail(`${label}: the installed package loaded the ${loaded} build, not the ${backend} one`);
  const esm = run('node', ['--input-type=module', '-e', CHECK_ESM], { cwd: project, env }).stdout.trim();
  console.log(`install-test: ${label}: laid out with the ${loaded} build; ${esm}`);
  const pkg = fs.realpathSync(path.join(project, 'node_modules', 'pavona_layout'));
  if (fs.existsSync(path.join(pkg, 'build'))) fail(`${label}: the install built from source`);
}

try {
  const packed = JSON.parse(run('npm', ['pack', '--json', '--pack-destination', work], { cwd: root }).stdout)[0];
  const tarball = path.join(work, packed.filename);
  const size = fs.statSync(tarball).size;
  const files = packed.files.map((file) => file.path);
  console.log(`install-test: ${packed.filename}: ${(size / 1024).toFixed(0)} KiB, ${files.length} files`);
  if (size >= MAX_TARBALL_BYTES) fail(`the tarball is ${size} bytes, over ${MAX_TARBALL_BYTES}`);
  if (!files.some((file) => file.startsWith('prebuilds/linux-'))) fail('the tarball holds no native binaries (npm run prebuilds)');
  if (!files.includes('prebuilds/wasm32-wasi/pavona_addon.wasm')) fail('the tarball holds no WebAssembly build (npm run prebuilds)');
  const stray = files.filter((file) => /^(tests|tools|fuzz|bench)\//.test(file));
  if (stray.length > 0) fail(`the tarball ships ${stray.join(', ')}`);
  const thin = withoutNativeBinaries(tarball);

  const npm = ['npm', 'install', '--no-audit', '--no-fund'];
  for (const node of nodes('x64').filter(({ major }) => major >= 22)) {
    const bin = bareBin(`node${node.major}`, node.path);
    const native = { bin, tarball, backend: 'native' };
    install(`Node.js ${node.major}, npm install`, { ...native, command: npm });
    install(`Node.js ${node.major}, npm install --ignore-scripts`, { ...native, command: [...npm, '--ignore-scripts'] });
    install(`Node.js ${node.major}, npm install --strict-allow-scripts`, { ...native, command: [...npm, '--strict-allow-scripts'] });
    install(`Node.js ${node.major}, pnpm add`, { ...native, command: ['pnpm', 'add'] });
    install(`Node.js ${node.major}, no native binaries, npm install`, { bin, tarball: thin, backend: 'wasm', command: npm });
  }
  const newest = nodes('x64').at(-1);
  install(`Node.js ${newest.major}, no native binaries, pnpm add`, {
    bin: path.join(work, `bin-node${newest.major}`),
    tarball: thin,
    backend: 'wasm',
    command: ['pnpm', 'add'],
  });
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
