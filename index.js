'use strict';
// The package's entry: LayoutTree from the native addon (native.js finds it), beside toSVG, which draws a layout.
const { LayoutTree } = require('./native.js').loadAddon(__dirname);
const { toSVG } = require('./lib/svg.js');
module.exports = { LayoutTree, toSVG };
