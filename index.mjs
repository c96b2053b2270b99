// ES module entry: the same LayoutTree, toSVG and paragraph helpers as index.js, by name and as the default export, which is
// the very object that require('pavona_layout') returns.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const pavona = require('./index.js');

export const { LayoutTree, toSVG, createText, updateText, textLayout, removeText } = pavona;
export const { backend } = pavona;
export default pavona;
