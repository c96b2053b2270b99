#!/usr/bin/env node
// Formats the C++ sources with clang-format and the repository's .clang-format,
// or with --check lists the files that differ from their formatted form and
// fails. Usage: node scripts/format.js [--check]
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const folders = ['src', 'include', 'tests/engine', 'fuzz', 'bench/native'];
const check = process.argv.includes('--check');

function sources(folder) {
  const found = [];
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory()) found.push(...sources(file));
    else if (/\.(cpp|h)$/.test(entry.name)) found.push(file);
  }
  return found;
}

const files = folders
  .map((folder) => path.join(root, folder))
  .filter((folder) => fs.existsSync(folder))
  .flatMap(sources)
  .sort();
const args = check ? ['--dry-run', '--Werror', ...files] : ['-i', ...files];
const result = spawnSync('clang-format', args, { cwd: root, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
if (result.error) {
  console.error(`format: cannot run clang-format (${result.error.message}); install clang-format`);
  process.exit(1);
}
if (result.status !== 0) {
  const unformatted = [...new Set([...result.stderr.matchAll(/^(.+?):\d+:\d+: error:/gm)].map((m) => m[1]))];
  if (unformatted.length === 0) process.stderr.write(result.stderr);
  for (const file of unformatted) console.error(`format: ${path.relative(root, file)} is not formatted`);
  console.error('format: run `npm run format` to format them');
  process.exit(1);
}
