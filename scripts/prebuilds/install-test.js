#!/usr/bin/env node
// Packs the package (with prebuilds/) and installs the tarball into empty projects, as a user without build tools
// would: the PATH holds node, npm and sh only (no cc, c++, g++, cmake or make). In each project the package is
// required from CommonJS and imported from an ES module (the default export is the object require gives) and
// lays out a tree. Once with the install script, once with --ignore-scripts.
// Usage: node scripts/prebuilds/install-test.js (after npm run prebuilds)
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const MAX_TARBALL_BYTES = 2 * 1024 * 1024;
const BUILD_TOOLS = ['cc', 'c++', 'g++', 'gcc', 'clang', 'clang++', 'cmake', 'make', 'ninja'];

function fail(message) {
  console.error(`install-test: ${message}`);
  process.exit(1);
}

function run(command, args, options) {
  const result = spawnSync(command, args, { encoding: 'utf8', ...options });
  if (result.error || result.status !== 0) {
    fail(`${command} ${args.join(' ')} failed:\n${result.error?.message ?? ''}${result.stdout}${result.stderr}`);
  }
  return result.stdout;
}

function which(name) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const file = path.join(dir, name);
    if (dir && fs.existsSync(file)) return file;
  }
  return fail(`${name} is not on the PATH`);
}

// The same layout as the checkout's own build gives (see below), printed as JSON.
const layoutOf = (name) => `
const { LayoutTree, toSVG } = require('${name}');
if (typeof toSVG !== 'function') throw new Error('no toSVG');
const tree = new LayoutTree();
const root = tree.createNode({ flexDirection: 'column', padding: { top: 4, right: 4, bottom: 4, left: 4 } });
const leaf = tree.createNode({});
tree.setTextDimensions(leaf, 50, 10);
tree.insertChild(root, leaf, 0);
tree.computeLayout(root, 200);
console.log(JSON.stringify([tree.getLayout(root), tree.getLayout(leaf)]));
console.log(Object.keys(require.cache).find((file) => file.endsWith('.node')));
`;
const CHECK_ESM = `
import pkg, { LayoutTree } from 'pavona_layout';
import { createRequire } from 'node:module';
const cjs = createRequire(import.meta.url)('pavona_layout');
if (pkg !== cjs || LayoutTree !== cjs.LayoutTree) throw new Error('the ES module entry differs from require');
const tree = new LayoutTree();
const id = tree.createNode({ width: { value: 30, unit: 'px' } });
tree.computeLayout(id, 100);
console.log('esm: the default export is the object require gives; a box ' + tree.getLayout(id).width + ' wide');
`;

const expected = run(process.execPath, ['-e', layoutOf(root.replace(/\\/g, '/'))]).split('\n')[0];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pavona-install-'));
try {
  const packed = JSON.parse(run('npm', ['pack', '--json', '--pack-destination', work], { cwd: root }))[0];
  const tarball = path.join(work, packed.filename);
  const size = fs.statSync(tarball).size;
  const files = packed.files.map((file) => file.path);
  console.log(`install-test: ${packed.filename}: ${(size / 1024).toFixed(0)} KiB, ${files.length} files`);
  if (size >= MAX_TARBALL_BYTES) fail(`the tarball is ${size} bytes, over ${MAX_TARBALL_BYTES}`);
  const prebuilt = files.filter((file) => file.startsWith('prebuilds/'));
  if (prebuilt.length === 0) fail('the tarball holds no prebuilds/ (run npm run prebuilds first)');
  const stray = files.filter((file) => /^(tests|tools|fuzz|bench)\//.test(file));
  if (stray.length > 0) fail(`the tarball ships ${stray.join(', ')}`);

  // node, npm and sh, and nothing else: npm runs install scripts with sh.
  const bin = path.join(work, 'bin');
  fs.mkdirSync(bin);
  for (const tool of ['node', 'npm', 'sh']) fs.symlinkSync(fs.realpathSync(which(tool)), path.join(bin, tool));
  const env = { ...process.env, PATH: bin, npm_config_update_notifier: 'false' };
  delete env.CXX;
  delete env.CC;
  const reachable = BUILD_TOOLS.filter((tool) => spawnSync(tool, ['--version'], { env, stdio: 'ignore' }).status === 0);
  if (reachable.length > 0) fail(`the bare PATH still reaches ${reachable.join(', ')}`);

  for (const flags of [[], ['--ignore-scripts']]) {
    const project = path.join(work, `project${flags.join('')}`);
    fs.mkdirSync(project);
    fs.writeFileSync(path.join(project, 'package.json'), '{ "name": "probe", "private": true }\n');
    run('npm', ['install', '--no-audit', '--no-fund', ...flags, tarball], { cwd: project, env });
    const [boxes, addon] = run('node', ['-e', layoutOf('pavona_layout')], { cwd: project, env }).trim().split('\n');
    if (boxes !== expected) fail(`the installed package lays out ${boxes}, the checkout ${expected}`);
    const esm = run('node', ['--input-type=module', '-e', CHECK_ESM], { cwd: project, env }).trim();
    console.log(`install-test: npm install ${[...flags, packed.filename].join(' ')}: laid out with ${addon}; ${esm}`);
    if (fs.existsSync(path.join(project, 'node_modules', 'pavona_layout', 'build'))) fail('the install built from source');
  }
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
