// The admin API seen from the pages: JSON in and out, the session's CSRF token on
// every change, and a lost session sends the person back to the login form.

let csrfToken = null;

export class ApiError extends Error {
  constructor(status, body) {
    super((body && body.message) || `the server answered ${status}`);
    this.status = status;
    this.code = body && body.error;
    this.errors = (body && body.errors) || [];
  }
}

export function loginUrl(reason) {
  const here = location.pathname + location.search + location.hash;
  const query = new URLSearchParams({ next: here });
  if (reason) query.set('reason', reason);
  return `login.html?${query}`;
}

export function setCsrf(token) {
  csrfToken = token;
}

export async function api(method, path, body, { redirectOn401 = true } = {}) {
  const headers = { Accept: 'application/json' };
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  if (method !== 'GET' && csrfToken) headers['X-CSRF-Token'] = csrfToken;
  const reply = await fetch(`/admin/api${path}`, {
    method,
    headers,
    credentials: 'same-origin',
    cache: 'no-store',
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  let data = null;
  const text = await reply.text();
  if (text) {
    try {
      data = JSON.parse(text);
    } catch {
      data = { message: text.slice(0, 200) };
    }
  }
  if (reply.status === 401 && redirectOn401) {
    location.replace(loginUrl('ended'));
    throw new ApiError(401, data);
  }
  if (!reply.ok) throw new ApiError(reply.status, data);
  return data;
}

export const get = (path, opts) => api('GET', path, undefined, opts);
export const post = (path, body, opts) => api('POST', path, body === undefined ? {} : body, opts);
export const put = (path, body, opts) => api('PUT', path, body, opts);

export function query(params) {
  const q = new URLSearchParams();
  for (const [k, v] of Object.entries(params)) if (v !== undefined && v !== null && v !== '') q.set(k, String(v));
  const s = q.toString();
  return s ? `?${s}` : '';
}

export function enc(part) {
  return encodeURIComponent(String(part));
}

// Names of ad types, stores, networks and price levels, as the server gives them.
export class Meta {
  constructor(data) {
    this.data = data;
    this.adTypes = data.ad_types || [];
    this.stores = data.stores || [];
    this.networks = data.networks || [];
    this.prices = data.prices || [];
    this.loadErrors = data.load_errors || [];
    this.commands = data.commands || [];
  }
  static lookup(list, id, fallback) {
    const found = list.find((x) => String(x.id) === String(id));
    return found ? found.name : fallback;
  }
  adType(id) {
    return capital(Meta.lookup(this.adTypes, id, `ad type ${id}`));
  }
  store(id) {
    return Meta.lookup(this.stores, id, `store ${id}`);
  }
  network(id) {
    return capital(Meta.lookup(this.networks, id, `network ${id}`));
  }
  price(id) {
    return capital(Meta.lookup(this.prices, id, `level ${id}`));
  }
  loadError(id) {
    return Meta.lookup(this.loadErrors, id, `error ${id}`);
  }
}

export function capital(text) {
  const s = String(text);
  return s.charAt(0).toUpperCase() + s.slice(1);
}
