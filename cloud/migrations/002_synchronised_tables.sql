-- The nine synchronised tables. References between rows are plain uuids, not foreign keys:
-- one push may carry an order's lines before the order itself.

CREATE TABLE categories (
  id uuid PRIMARY KEY,
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  deleted boolean NOT NULL DEFAULT false,
  updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  name text,
  sort_order bigint,
  parent_id uuid,
  created_at timestamptz
);
CREATE INDEX categories_changes ON categories (workspace_id, updated_at, id);
CREATE TRIGGER categories_touch BEFORE INSERT OR UPDATE ON categories
  FOR EACH ROW EXECUTE FUNCTION touch_updated_at();

CREATE TABLE products (
  id uuid PRIMARY KEY,
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  deleted boolean NOT NULL DEFAULT false,
  updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  name text,
  price_xof bigint,
  category_id uuid,
  is_available boolean,
  min_stock bigint,
  description text,
  purchase_price_xof bigint,
  kit_size bigint,
  kit_price_xof bigint,
  created_at timestamptz
);
CREATE INDEX products_changes ON products (workspace_id, updated_at, id);
CREATE TRIGGER products_touch BEFORE INSERT OR UPDATE ON products
  FOR EACH ROW EXECUTE FUNCTION touch_updated_at();

CREATE TABLE restaurant_tables (
  id uuid PRIMARY KEY,
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  deleted boolean NOT NULL DEFAULT false,
  updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  label text,
  capacity bigint,
  sort_order bigint,
  created_at timestamptz
);
CREATE INDEX restaurant_tables_changes ON restaurant_tables (workspace_id, updated_at, id);
CREATE TRIGGER restaurant_tables_touch BEFORE INSERT OR UPDATE ON restaurant_tables
  FOR EACH ROW EXECUTE FUNCTION touch_updated_at();

CREATE TABLE orders (
  id uuid PRIMARY KEY,
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  deleted boolean NOT NULL DEFAULT false,
  updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  table_label text,
  status text,
  total_xof bigint,
  client_name text,
  client_phone text,
  created_at timestamptz,
  created_by text
);
CREATE INDEX orders_changes ON orders (workspace_id, updated_at, id);
CREATE TRIGGER orders_touch BEFORE INSERT OR UPDATE ON orders
  FOR EACH ROW EXECUTE FUNCTION touch_updated_at();

CREATE TABLE order_items (
  id uuid PRIMARY KEY,
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  deleted boolean NOT NULL DEFAULT false,
  updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  order_id uuid,
  product_id uuid,
  quantity bigint,
  unit_price_xof bigint,
  unit_cost_xof bigint,
  pack_size bigint,
  note text
);
CREATE INDEX order_items_changes ON order_items (workspace_id, updated_at, id);
CREATE TRIGGER order_items_touch BEFORE INSERT OR UPDATE ON order_items
  FOR EACH ROW EXECUTE FUNCTION touch_updated_at();

CREATE TABLE sale_payments (
  id uuid PRIMARY KEY,
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  deleted boolean NOT NULL DEFAULT false,
  updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  order_id uuid,
  amount_xof bigint,
  method text,
  reference text,
  paid_at timestamptz,
  created_by text
);
CREATE INDEX sale_payments_changes ON sale_payments (workspace_id, updated_at, id);
CREATE TRIGGER sale_payments_touch BEFORE INSERT OR UPDATE ON sale_payments
  FOR EACH ROW EXECUTE FUNCTION touch_updated_at();

CREATE TABLE expenses (
  id uuid PRIMARY KEY,
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  deleted boolean NOT NULL DEFAULT false,
  updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  label text,
  amount_xof bigint,
  category text,
  method text,
  note text,
  spent_at timestamptz,
  created_by text
);
CREATE INDEX expenses_changes ON expenses (workspace_id, updated_at, id);
CREATE TRIGGER expenses_touch BEFORE INSERT OR UPDATE ON expenses
  FOR EACH ROW EXECUTE FUNCTION touch_updated_at();

CREATE TABLE stock_movements (
  id uuid PRIMARY KEY,
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  deleted boolean NOT NULL DEFAULT false,
  updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  product_id uuid,
  type text,
  quantity bigint,
  stock_before bigint,
  stock_after bigint,
  unit_cost_xof bigint,
  created_at timestamptz
);
CREATE INDEX stock_movements_changes ON stock_movements (workspace_id, updated_at, id);
CREATE TRIGGER stock_movements_touch BEFORE INSERT OR UPDATE ON stock_movements
  FOR EACH ROW EXECUTE FUNCTION touch_updated_at();

CREATE TABLE audit_logs (
  id uuid PRIMARY KEY,
  workspace_id uuid NOT NULL REFERENCES workspaces(id),
  deleted boolean NOT NULL DEFAULT false,
  updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  action text,
  summary text,
  table_label text,
  amount_xof bigint,
  created_by text,
  created_at timestamptz
);
CREATE INDEX audit_logs_changes ON audit_logs (workspace_id, updated_at, id);
CREATE TRIGGER audit_logs_touch BEFORE INSERT OR UPDATE ON audit_logs
  FOR EACH ROW EXECUTE FUNCTION touch_updated_at();
