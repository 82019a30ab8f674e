// The scenarios every engine must pass, in Firefox ESR through WebDriver BiDi (puppeteer-core).
import { firefox } from './engines.mjs';
import { scenarios } from './scenarios.mjs';

scenarios(firefox, { wake: 'held' });
