'use strict';
// The addon under test: the one index.js loads, or the build that
// PAVONA_ADDON names (npm run test:asan points it at the sanitizer build).
module.exports = process.env.PAVONA_ADDON ? require(process.env.PAVONA_ADDON) : require('../../index.js');
