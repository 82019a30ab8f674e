// "Pass it on": the house banner offers the app to the next phone. A tap opens a view over the
// game with a QR code of the page's own start URL, the address in words and a close button.
// The game runs on under it untouched; the view holds the keyboard (Esc closes it, focus comes
// back to the banner) and hides the game from screen readers while it is open. The QR code is
// made on the phone by qrcode-generator (qr.js), fetched only on the first open, so the first
// frame never waits for it; the service worker keeps it for offline use.
var LibraryRondaShare = {
  $RondaShare__deps: ['$Ronda'],
  $RondaShare__postset: 'RondaShare.init();',
  $RondaShare: {
    idioma: 0,
    opener: null,
    loading: false,
    drawn: '',  // the address the QR code shows

    // [banner title, banner line, view title, how, QR name, close, no QR]
    texts: {
      0: ['¡Pásalo! · Pass it on!', 'Toca y escanea · Tap and scan',
          'Pásalo · Pass it on',
          'Escanea el código con otro teléfono · Scan the code with another phone',
          'Código QR de la dirección · QR code of the address', 'Cerrar · Close',
          'Sin el código, escribe la dirección · Without the code, type the address'],
      1: ['¡Pásalo!', 'Ronda en otro teléfono: toca y escanea', 'Pásalo',
          'Escanea el código con la cámara de otro teléfono para abrir Ronda.',
          'Código QR de la dirección', 'Cerrar',
          'El código no se pudo hacer sin conexión: escribe la dirección.'],
      2: ['Pass it on!', 'Ronda on another phone: tap and scan', 'Pass it on',
          "Scan the code with another phone's camera to open Ronda.",
          'QR code of the address', 'Close',
          'The code could not be made offline: type the address instead.'],
    },

    el: function(id) { return document.getElementById(id); },

    init: function() {
      var S = RondaShare, open = S.el('ronda-share-open'), close = S.el('ronda-share-close');
      if (!open || !close) return;
      open.addEventListener('click', S.open);
      close.addEventListener('click', S.close);
      // Before the game's own keys (access.js listens on the document): while the view is
      // open no key reaches the game.
      window.addEventListener('keydown', S.keydown, true);
      // The focus never leaves the open view: a touch on it keeps the focus where it is, and
      // anything else that would take the focus gives it back to the close button.
      var view = S.el('ronda-share');
      view.addEventListener('mousedown', function(e) {
        if (e.target !== close && !S.el('ronda-share-address').contains(e.target)) e.preventDefault();
      });
      document.addEventListener('focusin', function(e) {
        if (S.isOpen() && !view.contains(e.target)) close.focus();
      });
      S.language(0);
      // Opened as ".../#pass-it-on" (the desktop's banner does so): the view comes up at once,
      // and the address bar keeps the plain start URL.
      if (window.location.hash === '#pass-it-on') {
        if (window.history && history.replaceState)
          history.replaceState(null, '', window.location.pathname + window.location.search);
        S.open();
      }
      Ronda.hooks.share = function() { return {open: S.isOpen(), drawn: S.drawn}; };
    },

    isOpen: function() {
      var v = RondaShare.el('ronda-share');
      return !!v && !v.hidden;
    },

    // The start URL: the page's folder, with no query or fragment (what the manifest starts).
    address: function() {
      return new URL('./', window.location.href).href;
    },

    language: function(idioma) {
      var S = RondaShare, t = S.texts[idioma] || S.texts[0];
      S.idioma = S.texts[idioma] ? idioma : 0;
      var lang = S.idioma === 2 ? 'en' : 'es';
      var banner = S.el('ronda-banner'), view = S.el('ronda-share');
      if (!banner || !view) return;
      banner.lang = lang;
      view.lang = lang;
      banner.setAttribute('aria-label', t[2]);
      S.el('ronda-share-offer').textContent = t[0];
      S.el('ronda-share-line').textContent = t[1];
      S.el('ronda-share-title').textContent = t[2];
      S.el('ronda-share-how').textContent = t[3];
      S.el('ronda-share-qr').setAttribute('aria-label', t[4]);
      S.el('ronda-share-close').textContent = t[5];
      var missing = S.el('ronda-share-missing');
      if (missing) missing.textContent = t[6];
    },

    // Everything but the view stays out of reach while it is open.
    others: function() {
      return ['ronda-stage', 'ronda-banner', 'ronda-notice', 'ronda-turn'].map(RondaShare.el)
          .filter(function(e) { return e; });
    },

    open: function() {
      var S = RondaShare, view = S.el('ronda-share');
      if (!view || S.isOpen() || Ronda.ended) return;
      S.opener = document.activeElement;
      var url = S.address();
      S.el('ronda-share-address').textContent = url;
      view.hidden = false;
      S.others().forEach(function(e) {
        e.inert = true;
        e.setAttribute('aria-hidden', 'true');
      });
      S.el('ronda-share-close').focus();
      S.qr(url);
    },

    close: function() {
      var S = RondaShare, view = S.el('ronda-share');
      if (!S.isOpen()) return;
      view.hidden = true;
      S.others().forEach(function(e) {
        e.inert = false;
        e.removeAttribute('aria-hidden');
      });
      // The canvas's own aria-hidden belongs to the mirror (access.js); the stage's is ours.
      var back = S.opener && document.contains(S.opener) && S.opener !== document.body ?
                 S.opener : S.el('ronda-share-open');
      S.opener = null;
      if (back && back.focus) back.focus();
    },

    keydown: function(e) {
      var S = RondaShare;
      if (!S.isOpen()) return;
      e.stopPropagation();
      if (e.key === 'Escape' || e.key === 'Esc') {
        e.preventDefault();
        S.close();
      } else if (e.key === 'Tab') {
        // The close button is the view's one control: the focus stays on it.
        e.preventDefault();
        S.el('ronda-share-close').focus();
      }
    },

    // The library is fetched once, when first needed; a failed fetch (offline before the
    // worker kept it) leaves the address in words, and the next open tries again.
    qr: function(url) {
      var S = RondaShare, box = S.el('ronda-share-qr');
      if (S.drawn === url && box.querySelector('svg')) return;
      if (typeof window.qrcode === 'function') {
        S.draw(url);
        return;
      }
      if (S.loading) return;
      S.loading = true;
      box.classList.remove('ronda-share-failed');
      var script = document.createElement('script');
      script.src = 'qr.js';
      script.async = true;
      script.onload = function() {
        S.loading = false;
        if (typeof window.qrcode === 'function') S.draw(S.address());
      };
      script.onerror = function() {
        S.loading = false;
        script.remove();
        box.classList.add('ronda-share-failed');
      };
      document.head.appendChild(script);
    },

    // One SVG path of the dark modules, run by run, inside a quiet zone of four modules; drawn
    // with attributes only, which the page's style policy allows.
    draw: function(url) {
      var S = RondaShare, box = S.el('ronda-share-qr');
      var code = window.qrcode(0, 'M');
      code.addData(url);
      code.make();
      var n = code.getModuleCount(), q = 4, size = n + 2 * q, d = [];
      for (var r = 0; r < n; r++) {
        for (var c = 0; c < n;) {
          if (!code.isDark(r, c)) { c++; continue; }
          var run = 1;
          while (c + run < n && code.isDark(r, c + run)) run++;
          d.push('M' + (c + q) + ' ' + (r + q) + 'h' + run + 'v1h-' + run + 'z');
          c += run;
        }
      }
      var ns = 'http://www.w3.org/2000/svg';
      var svg = document.createElementNS(ns, 'svg');
      svg.setAttribute('viewBox', '0 0 ' + size + ' ' + size);
      svg.setAttribute('shape-rendering', 'crispEdges');
      svg.setAttribute('aria-hidden', 'true');
      var paper = document.createElementNS(ns, 'rect');
      paper.setAttribute('width', size);
      paper.setAttribute('height', size);
      paper.setAttribute('fill', '#ffffff');
      var ink = document.createElementNS(ns, 'path');
      ink.setAttribute('d', d.join(''));
      ink.setAttribute('fill', '#000000');
      svg.append(paper, ink);
      box.classList.remove('ronda-share-failed');
      var old = box.querySelector('svg');
      if (old) old.remove();
      box.insertBefore(svg, box.firstChild);
      S.drawn = url;
    },
  },

  // The player's language, whenever it changes (0 before one is chosen: both).
  ronda_js_share_language__deps: ['$RondaShare'],
  ronda_js_share_language: function(idioma) {
    RondaShare.language(idioma);
  },
};

mergeInto(LibraryManager.library, LibraryRondaShare);
