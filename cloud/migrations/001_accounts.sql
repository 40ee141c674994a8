-- Workspaces, staff, device enrolments, sessions and the tokens that open them.
-- Tokens are kept only as SHA-256 hex digests.

CREATE TABLE workspaces (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  name text NOT NULL,
  code text NOT NULL UNIQUE,
  recovery_phone text,
  created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE staff (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  name text NOT NULL CHECK (char_length(btrim(name)) BETWEEN 1 AND 60),
  role text NOT NULL CHECK (role IN ('manager', 'cashier')),
  pin_hash text NOT NULL CHECK (pin_hash ~ '^[0-9a-f]{64}$'),
  pin_salt text NOT NULL CHECK (pin_salt <> ''),
  is_active boolean NOT NULL DEFAULT true,
  login text CHECK (login ~ '^[a-z0-9][a-z0-9._-]{2,29}$'),
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT clock_timestamp()
);
-- Identifiers are unique across every workspace: one sign-in screen serves all shops.
CREATE UNIQUE INDEX staff_login ON staff (lower(login));
CREATE INDEX staff_workspace ON staff (workspace_id, updated_at, id);

CREATE TABLE devices (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  staff_id uuid NOT NULL REFERENCES staff(id),
  token_hash text NOT NULL UNIQUE,
  platform text NOT NULL DEFAULT '',
  build text NOT NULL DEFAULT '',
  version text NOT NULL DEFAULT '',
  created_at timestamptz NOT NULL DEFAULT now(),
  last_seen_at timestamptz NOT NULL DEFAULT now(),
  revoked_at timestamptz
);
CREATE INDEX devices_workspace ON devices (workspace_id);

CREATE TABLE sessions (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  staff_id uuid NOT NULL REFERENCES staff(id),
  device_id uuid NOT NULL REFERENCES devices(id),
  created_at timestamptz NOT NULL DEFAULT now(),
  revoked_at timestamptz
);
CREATE INDEX sessions_device ON sessions (device_id);

CREATE TABLE access_tokens (
  token_hash text PRIMARY KEY,
  session_id uuid NOT NULL REFERENCES sessions(id),
  expires_at timestamptz NOT NULL
);
CREATE INDEX access_tokens_session ON access_tokens (session_id);

CREATE TABLE refresh_tokens (
  token_hash text PRIMARY KEY,
  session_id uuid NOT NULL REFERENCES sessions(id),
  created_at timestamptz NOT NULL DEFAULT now(),
  spent_at timestamptz
);
CREATE INDEX refresh_tokens_session ON refresh_tokens (session_id);

-- Failed sign-ins per identifier (known or not), for the lock after repeated failures.
CREATE TABLE login_attempts (
  login text PRIMARY KEY,
  failures integer NOT NULL DEFAULT 0,
  last_failure_at timestamptz,
  locked_until timestamptz
);

-- One-time codes sent by SMS: purpose 'pin_reset' (target = login) or 'phone' (target = number).
CREATE TABLE one_time_codes (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  purpose text NOT NULL,
  target text NOT NULL,
  code_salt text NOT NULL,
  code_hash text NOT NULL,
  tries integer NOT NULL DEFAULT 0,
  created_at timestamptz NOT NULL DEFAULT now(),
  expires_at timestamptz NOT NULL,
  used_at timestamptz,
  superseded boolean NOT NULL DEFAULT false
);
CREATE INDEX one_time_codes_target ON one_time_codes (purpose, target, created_at);

-- The development SMS gateway writes here instead of sending.
CREATE TABLE sms_outbox (
  id bigserial PRIMARY KEY,
  phone text NOT NULL,
  body text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT clock_timestamp()
);

CREATE TABLE announcements (
  id text PRIMARY KEY,
  message text NOT NULL,
  level text NOT NULL DEFAULT 'info',
  link text,
  created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  withdrawn_at timestamptz
);

-- Lowest build allowed to run and where to download the update, per platform.
CREATE TABLE client_releases (
  platform text PRIMARY KEY,
  min_build bigint NOT NULL DEFAULT 0,
  update_url text
);

-- updated_at follows every insert and update; the device never sets it.
CREATE FUNCTION touch_updated_at() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.updated_at := clock_timestamp();
  RETURN NEW;
END;
$$;

CREATE TRIGGER staff_touch BEFORE INSERT OR UPDATE ON staff
  FOR EACH ROW EXECUTE FUNCTION touch_updated_at();
