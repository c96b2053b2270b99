'use strict';
// The package's entry: LayoutTree from the native addon (native.js finds it), beside toSVG, which draws a layout,
// and the paragraph helpers of lib/text.js.
const { LayoutTree } = require('./native.js').loadAddon(__dirname);
const { toSVG } = require('./lib/svg.js');
const { createText, updateText, textLayout, removeText } = require('./lib/text.js');
module.exports = { LayoutTree, toSVG, createText, updateText, textLayout, removeText };
