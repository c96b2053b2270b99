'use strict';
// The folder where downloaded toolchain parts and Node binaries are kept between runs:
// $PAVONA_CACHE_DIR, or pavona-layout/ in the user's cache folder.
const os = require('node:os');
const path = require('node:path');

const cacheDir =
  process.env.PAVONA_CACHE_DIR || path.join(process.env.XDG_CACHE_HOME || path.join(os.homedir(), '.cache'), 'pavona-layout');

module.exports = { cacheDir };
