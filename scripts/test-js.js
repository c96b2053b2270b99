#!/usr/bin/env node
// Runs the JavaScript tests with node --test, given as files: every Node.js version reads them the same way
// (a folder argument is read as a file by newer versions, and npm on Windows expands no globs).
// Usage: node scripts/test-js.js [folder or file ...; default tests/js] [-- node --test options]
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const args = process.argv.slice(2);
const split = args.indexOf('--');
const targets = split < 0 ? args : args.slice(0, split);
const options = split < 0 ? [] : args.slice(split + 1);
const root = path.resolve(__dirname, '..');
const files = (targets.length > 0 ? targets : ['tests/js']).flatMap((target) => {
  const full = path.resolve(root, target);
  if (!fs.statSync(full).isDirectory()) return [full];
  return fs.readdirSync(full).filter((name) => name.endsWith('.test.js')).sort().map((name) => path.join(full, name));
});
const result = spawnSync(process.execPath, ['--test', ...options, ...files], { cwd: root, stdio: 'inherit' });
process.exit(result.status ?? 1);
