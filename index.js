'use strict';
// The package's entry: LayoutTree from the addon that loads (native.js finds it: the native addon, else the
// WebAssembly build), beside toSVG, which draws a layout, the paragraph helpers of lib/text.js, and `backend`,
// which says which of the two addons it is.
const { addon, backend } = require('./native.js').loadAddon(__dirname);
const { LayoutTree } = addon;
const { toSVG } = require('./lib/svg.js');
const { createText, updateText, textLayout, removeText } = require('./lib/text.js');
module.exports = { LayoutTree, toSVG, createText, updateText, textLayout, removeText, backend };
