'use strict';
// The symbols an addon exports: the global names of cmake/addon-exports.map,
// the linker's version script, which the Linux prebuilds are linked with and
// the checks of every shipped addon read.
const fs = require('node:fs');
const path = require('node:path');

const MAP = path.join(__dirname, '..', 'cmake', 'addon-exports.map');

function addonExports() {
  const script = fs.readFileSync(MAP, 'utf8');
  const global = /global:([^}]*?)local:/.exec(script);
  if (!global) throw new Error(`${MAP}: no global: section before local:`);
  return global[1].split(';').map((name) => name.trim()).filter((name) => name !== '');
}

module.exports = { addonExports };
