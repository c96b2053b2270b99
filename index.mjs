// ES module entry: the same LayoutTree and toSVG as index.js.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { LayoutTree, toSVG } = require('./index.js');

export { LayoutTree, toSVG };
