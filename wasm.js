'use strict';
// require('pavona_layout/wasm'): the WebAssembly build's module object, { LayoutTree }, with the very surface of
// the native addon's, whatever the package entry loads. It is the instance that the entry falls back to.
module.exports = require('./native.js').requireWasm(__dirname);
