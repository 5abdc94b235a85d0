// The login form: signs in through the API and goes on to the page asked for.
import { ApiError, post } from './api.js';
import { h, replace } from './dom.js';

const form = document.getElementById('login-form');
const message = document.getElementById('login-message');
const params = new URLSearchParams(location.search);

const REASONS = {
  ended: ['info', 'Your session has ended. Please sign in again.'],
  'signed-out': ['ok', 'You are signed out.'],
  down: ['error', 'The server cannot be reached just now.'],
};

function say(kind, text) {
  replace(message, h('div', { class: `notice ${kind}` }, text));
}

if (REASONS[params.get('reason')]) say(...REASONS[params.get('reason')]);

// Only a page of this dashboard may follow the login, never another site.
function nextPage() {
  const next = params.get('next') || '';
  return /^\/admin\/[A-Za-z0-9_-]+\.html(\?[^#]*)?(#.*)?$/.test(next) && !next.startsWith('/admin/login.html') ? next : 'apps.html';
}

form.addEventListener('submit', async (event) => {
  event.preventDefault();
  const button = document.getElementById('sign-in');
  button.disabled = true;
  try {
    await post('/login', { username: form.username.value, password: form.password.value }, { redirectOn401: false });
    location.replace(nextPage());
  } catch (e) {
    form.password.value = '';
    if (e instanceof ApiError && e.status === 401) say('error', 'That user name and password do not match.');
    else if (e instanceof ApiError && e.status === 429) say('error', 'Too many tries. Please wait ten minutes.');
    else say('error', `Signing in failed: ${e.message}`);
    button.disabled = false;
    form.password.focus();
  }
});
