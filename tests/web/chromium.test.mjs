// The scenarios every engine must pass, in Chromium through Playwright.
import { chromium } from './engines.mjs';
import { scenarios } from './scenarios.mjs';

scenarios(chromium, { wake: 'held' });
