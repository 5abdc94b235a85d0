// The frame every signed-in page shares: the session check before anything shows,
// the side bar, the page title and signing out.
import { ApiError, Meta, get, loginUrl, post, setCsrf } from './api.js';
import { h, replace } from './dom.js';

const NAV = [
  ['apps', 'Apps', 'apps.html'],
  ['waterfall', 'Waterfalls', 'waterfall.html'],
  ['live', 'Live', 'live.html'],
  ['reports', 'Reports', 'reports.html'],
  ['settings', 'Settings', 'settings.html'],
  ['privacy', 'Privacy', 'privacy.html'],
];

export async function startPage({ page, title, intro, render }) {
  let me;
  try {
    me = await get('/me', { redirectOn401: false });
  } catch (e) {
    location.replace(loginUrl(e instanceof ApiError && e.status === 401 ? '' : 'down'));
    return;
  }
  setCsrf(me.csrf);
  const meta = new Meta(await get('/meta'));
  document.title = `${title} · Carfix ads`;

  const signOut = h('button', { class: 'link-button', id: 'sign-out', type: 'button' }, 'Sign out');
  signOut.addEventListener('click', async () => {
    signOut.disabled = true;
    try {
      await post('/logout', {}, { redirectOn401: false });
    } catch {
      // Signed out already or the server is gone: either way the login form is next.
    }
    location.replace('login.html?reason=signed-out');
  });

  const nav = h('nav', { class: 'side', 'aria-label': 'Sections' },
    h('div', { class: 'brand' }, h('span', { class: 'brand-mark' }, 'C'), h('span', {}, 'Carfix ads')),
    h('ul', {}, NAV.map(([key, label, href]) =>
      h('li', {}, h('a', { href, class: key === page ? 'active' : '', 'aria-current': key === page ? 'page' : null, id: `nav-${key}` }, label)))),
    h('div', { class: 'who' }, h('div', { class: 'who-name', id: 'who' }, me.user), signOut));

  const main = h('main', { id: 'main' });
  const header = h('header', { class: 'page-head' }, h('h1', {}, title), intro ? h('p', { class: 'intro' }, intro) : null);
  replace(document.body, nav, h('div', { class: 'content' }, header, main));
  document.body.classList.remove('loading');
  document.body.dataset.page = page;
  try {
    await render(main, { meta, me, header });
    document.body.dataset.ready = '1';
  } catch (e) {
    main.prepend(notice('error', `This page could not be loaded: ${e.message}`));
    document.body.dataset.ready = 'error';
    throw e;
  }
}

export function notice(kind, text) {
  return h('div', { class: `notice ${kind}`, role: kind === 'error' ? 'alert' : 'status' }, text);
}

// A short-lived message at the top of a card (saved, refused ...).
export function flash(container, kind, text) {
  const old = container.querySelector(':scope > .notice');
  if (old) old.remove();
  const n = notice(kind, text);
  // Under the card's title, where the eye is after pressing its button.
  const title = container.querySelector(':scope > h2');
  if (title) title.after(n);
  else container.prepend(n);
  return n;
}

export function card(title, ...body) {
  return h('section', { class: 'card' }, title ? h('h2', {}, title) : null, ...body);
}

// A labelled input with a place for the server's word on it.
export function field({ label, name, input, hint, wide }) {
  input.name = name;
  input.id = input.id || `f-${name}`;
  const error = h('div', { class: 'field-error', id: `${input.id}-error`, 'aria-live': 'polite' });
  input.setAttribute('aria-describedby', error.id);
  return h('div', { class: `field${wide ? ' wide' : ''}`, dataset: { field: name } },
    h('label', { for: input.id }, label), input, hint ? h('div', { class: 'hint' }, hint) : null, error);
}

export function showFieldErrors(form, errors, pathToName = (p) => p) {
  for (const el of form.querySelectorAll('.field-error')) el.textContent = '';
  for (const el of form.querySelectorAll('.invalid')) el.classList.remove('invalid');
  const unplaced = [];
  for (const err of errors) {
    const name = pathToName(err.path);
    const box = name && form.querySelector(`[data-field="${CSS.escape(name)}"]`);
    if (!box) {
      unplaced.push(err);
      continue;
    }
    box.classList.add('invalid');
    box.querySelector('.field-error').textContent = err.reason;
  }
  return unplaced;
}
