#!/usr/bin/env node
// npm pack and npm publish run this first: a tarball without the prebuilt binaries would install only where a
// C++ toolchain is, so packing stops when prebuilds/ lacks one of them. Silent when all are there (npm pack --json
// prints the tarball's description on standard output).
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const TARGETS = ['linux-x64', 'linux-arm64', 'win32-x64'];
const root = path.resolve(__dirname, '..');
const missing = TARGETS.filter((target) => !fs.existsSync(path.join(root, 'prebuilds', target, 'pavona_addon.node')));
if (missing.length > 0) {
  console.error(`prepack: prebuilds/ has no binary for ${missing.join(', ')}: run npm run prebuilds first, or the package installs only where it can build from source`);
  process.exit(1);
}
