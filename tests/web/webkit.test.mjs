// The scenarios every engine must pass, in WebKitGTK, the engine of Safari, through webkit_driver.py under Xvfb.
import { webkit } from './engines.mjs';
import { scenarios } from './scenarios.mjs';

scenarios(webkit, { wake: 'held' });
