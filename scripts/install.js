#!/usr/bin/env node
// npm's install step: nothing to do when the prebuilt binary of this platform loads; otherwise the addon is
// built from source (scripts/build.js). The package works the same when install scripts are skipped and a
// prebuilt binary fits, since the loader (native.js) picks the binary when the package is required.
// A source build is forced with `npm rebuild pavona_layout --build-from-source` (or PAVONA_BUILD_FROM_SOURCE=1).
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { platformTarget, prebuildPath } = require('../native.js');

const root = path.resolve(__dirname, '..');
const forced = ['npm_config_build_from_source', 'PAVONA_BUILD_FROM_SOURCE'].some((name) =>
  ['1', 'true'].includes(process.env[name]),
);

// Loaded in a separate process, so that a binary that crashes on load cannot take the install down with it.
function loads(file) {
  const probe = spawnSync(process.execPath, ['-e', 'require(process.argv[1])', file], { stdio: 'ignore' });
  return !probe.error && probe.status === 0;
}

const { target } = platformTarget();
const prebuilt = prebuildPath(root, target);
if (!forced && fs.existsSync(prebuilt) && loads(prebuilt)) {
  console.log(`pavona_layout: using the prebuilt binary prebuilds/${target}/`);
} else {
  const build = spawnSync(process.execPath, [path.join(__dirname, 'build.js')], { stdio: 'inherit' });
  process.exit(build.status ?? 1);
}
