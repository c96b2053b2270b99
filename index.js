'use strict';
// The package's entry: LayoutTree from the addon that loads (native.js finds it: the native addon, else the
// WebAssembly build), beside toSVG, which draws a layout, and `backend`, which says which of the two it is.
const { addon, backend } = require('./native.js').loadAddon(__dirname);
const { LayoutTree } = addon;
const { toSVG } = require('./lib/svg.js');
module.exports = { LayoutTree, toSVG, backend };
