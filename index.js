'use strict';
// Loads the native addon built by `npm install` (or `npm run build`) and
// re-exports its only class, LayoutTree, beside toSVG, which draws a layout.
const fs = require('node:fs');
const path = require('node:path');

const candidates = [];
if (process.platform === 'win32') candidates.push(path.join(__dirname, 'build-win', 'pavona_layout.node'));
candidates.push(path.join(__dirname, 'build', 'pavona_layout.node'));

const found = candidates.find((file) => fs.existsSync(file));
if (found === undefined) {
  throw new Error(
    `pavona_layout: the native addon is not built (looked for ${candidates.join(', ')}). ` +
      'Build it with `npm run build` (needs cmake and a C++20 compiler).',
  );
}

const { LayoutTree } = require(found);
const { toSVG } = require('./lib/svg.js');
module.exports = { LayoutTree, toSVG };
